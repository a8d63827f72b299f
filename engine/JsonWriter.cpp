/*
 * Writes JSON to a TFile one piece at a time. A stack holds one level per open container,
 * recording whether it is an object and whether it has members yet. A flag marks an object
 * property name still waiting for its value. Each call first checks these rules, then works out
 * its prefix of comma, line break and indentation, then emits. For example, StartObject,
 * PropertyName("entries"), StartArray, EndArray and EndObject produce "{", then CR LF, two spaces
 * and "entries": [], then CR LF and "}". JsonQuote escapes quotes, backslashes, control bytes and
 * three line-separator sequences.
 */
#include "JsonWriter.h"

#include "ExportError.h"

namespace mirebay {

namespace {

constexpr std::string_view LineBreak = "\r\n";

std::string NewLine(std::size_t ADepth) {
  std::string text(LineBreak);
  text.append(2 * ADepth, ' ');
  return text;
}

}  // namespace

TJsonWriter::~TJsonWriter() {
  if (FClosed) return;
  try {
    // Close may throw while the destructor runs; the catch keeps that from escaping the
    // destructor.
    Close();
  } catch (...) {
    // Runs while another error unwinds the run; that error is the one to report.
  }
}

void TJsonWriter::CheckUsable(const char* AOperation) const {
  if (FClosed)
    throw TExportError("export document " + FFile.Path().string() + ": " + AOperation +
                       " after the document was closed");
}

// A property name followed by its value share a line; an array element or a property name
// starts a new line, after a comma unless it is the first member.
std::string TJsonWriter::MemberPrefix() {
  // Callers reach this only with a non-empty stack: ValuePrefix checks first, and
  // WritePropertyName has already refused an empty one.
  TLevel& level = FStack.back();
  std::string prefix = level.HasMembers ? "," : "";
  level.HasMembers = true;
  return prefix + NewLine(FStack.size());
}

std::string TJsonWriter::ValuePrefix(const char* AOperation) {
  CheckUsable(AOperation);
  auto fail = [&](const char* AReason) {
    throw TExportError("export document " + FFile.Path().string() + ": " + AOperation + " " +
                       AReason);
  };
  if (FStack.empty()) {
    // Once the root value has ended, any further value or container would be a second root, so it
    // is refused.
    if (FRootDone) fail("after the root was complete");
    return "";
  }
  if (FStack.back().IsObject) {
    if (!FAfterPropertyName) fail("inside an object without a property name");
    // Clearing the flag means the next member of this object needs its own property name.
    FAfterPropertyName = false;
    return "";
  }
  return MemberPrefix();
}

void TJsonWriter::StartContainer(bool AIsObject) {
  std::string text = ValuePrefix(AIsObject ? "WriteStartObject" : "WriteStartArray");
  text += AIsObject ? '{' : '[';
  // Pushed after the prefix is computed, so the new container's own members indent one level
  // deeper than its bracket.
  FStack.push_back({AIsObject, false});
  Emit(text);
}

void TJsonWriter::EndContainer(bool AIsObject) {
  const char* operation = AIsObject ? "WriteEndObject" : "WriteEndArray";
  CheckUsable(operation);
  // Refuses three cases: ending with nothing open, ending the wrong kind of container, and ending
  // while a property name still waits for its value.
  if (FStack.empty() || FStack.back().IsObject != AIsObject || FAfterPropertyName)
    throw TExportError(
        "export document " + FFile.Path().string() + ": " + operation +
        (FAfterPropertyName ? " right after a property name" : " without a matching start"));
  const bool hasMembers = FStack.back().HasMembers;
  FStack.pop_back();
  if (FStack.empty()) FRootDone = true;
  // An empty container closes on its opening line as "[]" or "{}"; otherwise the closing bracket
  // goes on a new line at the parent's indentation.
  std::string text = hasMembers ? NewLine(FStack.size()) : "";
  text += AIsObject ? '}' : ']';
  Emit(text);
}

void TJsonWriter::WriteStartObject() {
  StartContainer(true);
}
void TJsonWriter::WriteEndObject() {
  EndContainer(true);
}
void TJsonWriter::WriteStartArray() {
  StartContainer(false);
}
void TJsonWriter::WriteEndArray() {
  EndContainer(false);
}

void TJsonWriter::WritePropertyName(std::string_view AName) {
  CheckUsable("WritePropertyName");
  if (FStack.empty() || !FStack.back().IsObject || FAfterPropertyName)
    throw TExportError("export document " + FFile.Path().string() + ": property name " +
                       JsonQuote(AName) + " where no property name can stand");
  std::string text = MemberPrefix();
  text += JsonQuote(AName);
  text += ": ";
  FAfterPropertyName = true;
  Emit(text);
}

void TJsonWriter::WriteValue(std::string_view AText) {
  std::string text = ValuePrefix("WriteValue");
  text += JsonQuote(AText);
  // A bare string written as the root completes the whole document.
  if (FStack.empty()) FRootDone = true;
  Emit(text);
}

void TJsonWriter::WriteValue(const TDateTime& AValue) {
  // Formatted first: an invalid value must not leave a property name without its value.
  const std::string formatted = FormatDateTime(AValue);
  WriteValue(std::string_view(formatted));
}

void TJsonWriter::Close() {
  if (FClosed) return;
  try {
    // Writing a value first satisfies EndContainer, which refuses to end right after a property
    // name.
    if (FAfterPropertyName) WriteValue(std::string_view());
    while (!FStack.empty()) EndContainer(FStack.back().IsObject);
  } catch (...) {
    // Set before closing the file, so the destructor does not retry and any later call fails in
    // CheckUsable.
    FClosed = true;
    try {
      FFile.Close();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  FClosed = true;
  FFile.Close();
}

std::string JsonQuote(std::string_view AText) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string quoted;
  quoted.reserve(AText.size() + 2);
  quoted += '"';
  // Bytes that need no escape are copied in whole runs, starting from runStart, whenever an escape
  // interrupts them.
  std::size_t runStart = 0;
  // Scanning bytes is safe for valid UTF-8: lead bytes C2 and E2 never occur as continuations.
  for (std::size_t i = 0; i < AText.size();) {
    const auto byte = static_cast<unsigned char>(AText[i]);
    std::string_view escape;
    char control[7] = "\\u00";
    std::size_t length = 1;
    switch (byte) {
      case '"':
        escape = "\\\"";
        break;
      case '\\':
        escape = "\\\\";
        break;
      case '\b':
        escape = "\\b";
        break;
      case '\t':
        escape = "\\t";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\f':
        escape = "\\f";
        break;
      case '\r':
        escape = "\\r";
        break;
      default:
        if (byte < 0x20) {
          control[4] = hexDigits[byte >> 4];
          control[5] = hexDigits[byte & 0xF];
          escape = std::string_view(control, 6);
        } else if (AText.substr(i, 2) == "\xC2\x85") {
          escape = "\\u0085";
          length = 2;
        } else if (AText.substr(i, 3) == "\xE2\x80\xA8") {
          escape = "\\u2028";
          length = 3;
        } else if (AText.substr(i, 3) == "\xE2\x80\xA9") {
          escape = "\\u2029";
          length = 3;
        }
    }
    if (escape.empty()) {
      ++i;
      continue;
    }
    quoted.append(AText, runStart, i - runStart);
    quoted += escape;
    i += length;
    runStart = i;
  }
  quoted.append(AText, runStart, AText.size() - runStart);
  quoted += '"';
  return quoted;
}

}  // namespace mirebay
