#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "File.h"

namespace mirebay {

// Streams the export document's exact bytes: CR LF line breaks, two-space indentation, "[]" and
// "{}" for empty containers, no line break after the last bracket. Every piece goes to the
// file as soon as it is produced.
class TJsonWriter {
 public:
  explicit TJsonWriter(TFile& AFile) : FFile(AFile) {}
  ~TJsonWriter();  // ends what is still open and closes the file, quietly
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  void WriteStartObject();
  void WriteEndObject();
  void WriteStartArray();
  void WriteEndArray();
  void WritePropertyName(std::string_view AName);
  void WriteValue(std::string_view AText);
  void WriteValue(const TDateTime& AValue);
  // Ends every open array and object, innermost first, then closes the file; reports failure.
  // A property name still waiting for its value gets an empty string, keeping the document
  // well-formed with only string values.
  void Close();

 private:
  struct TLevel {
    bool IsObject;
    bool HasMembers;
  };
  void CheckUsable(const char* AOperation) const;
  std::string ValuePrefix(const char* AOperation);
  std::string MemberPrefix();
  void StartContainer(bool AIsObject);
  void EndContainer(bool AIsObject);
  void Emit(std::string_view AText) { FFile.Write(AText); }

  TFile& FFile;
  std::vector<TLevel> FStack;
  bool FAfterPropertyName = false;
  bool FRootDone = false;
  bool FClosed = false;
};

// The text as a quoted JSON string with the document's escaping.
std::string JsonQuote(std::string_view AText);

}  // namespace mirebay
