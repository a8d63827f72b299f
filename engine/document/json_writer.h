#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/file.h"
#include "model/date_time.h"

namespace mirebay {

// Streams the export document's exact bytes: CR LF line breaks, two-space indentation, "[]" and
// "{}" for empty containers, no line break after the last bracket. Every piece goes to the
// file as soon as it is produced.
class JsonWriter {
 public:
  explicit JsonWriter(File& file) : m_file(file) {}
  ~JsonWriter();  // ends what is still open and closes the file, quietly
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void writeStartObject();
  void writeEndObject();
  void writeStartArray();
  void writeEndArray();
  void writePropertyName(std::string_view name);
  void writeValue(std::string_view value);
  void writeValue(const DateTime& value);
  // Ends every open array and object, innermost first, then closes the file; reports failure.
  // A property name still waiting for its value gets an empty string, keeping the document
  // well-formed with only string values.
  void close();

 private:
  struct Level {
    bool isObject;
    bool hasMembers;
  };
  void checkUsable(const char* operation) const;
  std::string valuePrefix(const char* operation);
  std::string memberPrefix();
  void startContainer(bool isObject);
  void endContainer(bool isObject);
  void emit(std::string_view text) { m_file.write(text); }

  File& m_file;
  std::vector<Level> m_stack;
  bool m_afterPropertyName = false;
  bool m_rootDone = false;
  bool m_closed = false;
};

// The text as a quoted JSON string with the document's escaping.
std::string jsonQuote(std::string_view text);

}  // namespace mirebay
