#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/file.h"
#include "model/date_time.h"

namespace mirebay {

// Streams the export document's exact bytes: CR LF line breaks, two-space indentation, "[]" and
// "{}" for empty containers, no line break after the last bracket. Every piece goes to the
// file as soon as it is produced. The document stays well-formed whatever fails: the file keeps
// room set aside for the closing brackets, and when a write fails, closing cuts the file back to
// the end of the last complete value and ends the open brackets there.
class JsonWriter {
 public:
  explicit JsonWriter(File& file);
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
  // A value as an earlier writer wrote it at the same depth of the same layout (an entry or an
  // album object copied by takeCopy), written unchanged after its separator and line break.
  void writeRecordedValue(std::string_view bytes);

  // Copies the bytes of the next value written, without the separator and line break before
  // it, until that value is complete; takeCopy hands them over. Throws when the value is not
  // complete yet.
  void startCopy();
  std::string takeCopy();
  // Ends every open array and object, innermost first, then closes the file; reports failure.
  // A property name still waiting for its value gets an empty string, keeping the document
  // well-formed with only string values; after a failed write the document ends with the last
  // complete value instead.
  void close();

 private:
  struct Level {
    bool isObject;
    bool hasMembers;
  };
  // The writer's state after the last complete value and the document's size there.
  struct Checkpoint {
    std::uint64_t size = 0;
    std::vector<Level> stack;
    bool rootDone = false;
  };
  void checkUsable(const char* operation) const;
  std::string valuePrefix(const char* operation);
  std::string memberPrefix();
  void startContainer(bool isObject);
  void endContainer(bool isObject);
  void writeWholeValue(const char* operation, std::string_view valueText);
  // valueStart: where in text a value begins, for the copy.
  void emit(std::string_view text, std::size_t valueStart = std::string_view::npos);

  enum class CopyState { None, Armed, Copying, Done };

  File& m_file;
  std::vector<Level> m_stack;
  bool m_afterPropertyName = false;
  bool m_rootDone = false;
  bool m_closed = false;
  Checkpoint m_complete;
  bool m_emitting = false;  // a write is under way; stays set when it failed
  CopyState m_copyState = CopyState::None;
  std::size_t m_copyDepth = 0;  // depth while the copied container is open
  std::string m_copy;
};

// The text as a quoted JSON string with the document's escaping.
std::string jsonQuote(std::string_view text);

}  // namespace mirebay
