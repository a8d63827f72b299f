#include "JsonWriter.h"
namespace mirebay {
TJsonWriter::~TJsonWriter() {}
void TJsonWriter::WriteStartObject() {}
void TJsonWriter::WriteEndObject() {}
void TJsonWriter::WriteStartArray() {}
void TJsonWriter::WriteEndArray() {}
void TJsonWriter::WritePropertyName(std::string_view) {}
void TJsonWriter::WriteValue(std::string_view) {}
void TJsonWriter::WriteValue(const TDateTime&) {}
void TJsonWriter::Close() {}
std::string JsonQuote(std::string_view AText) { return std::string(AText); }
}  // namespace mirebay
