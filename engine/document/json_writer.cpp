#include "document/json_writer.h"

#include "io/local_time.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Room for the closing brackets of the deepest document and an empty string, with a margin.
constexpr std::size_t kClosingRoom = 4096;

std::string newLine(std::size_t depth) {
  std::string text(kLineBreak);
  text.append(2 * depth, ' ');
  return text;
}

}  // namespace

JsonWriter::JsonWriter(File& file) : m_file(file) {
  m_file.keepRoomFor(kClosingRoom);
  m_complete.size = m_file.size();
}

// A copy starts where an armed value begins; a container is open (on the stack) by then.
void JsonWriter::emit(std::string_view text, std::size_t valueStart) {
  m_emitting = true;
  m_file.write(text);
  m_emitting = false;
  if (!m_afterPropertyName) m_complete = {m_file.size(), m_stack, m_rootDone};
  if (m_copyState == CopyState::Armed && valueStart != std::string_view::npos) {
    m_copyState = CopyState::Copying;
    m_copyDepth = m_stack.size();
    m_copy.append(text.substr(valueStart));
  } else if (m_copyState == CopyState::Copying) {
    m_copy.append(text);
  }
}

JsonWriter::~JsonWriter() {
  if (m_closed) return;
  try {
    close();
  } catch (...) {
    // Runs while another error unwinds the run; that error is the one to report.
  }
}

void JsonWriter::checkUsable(const char* operation) const {
  if (m_closed)
    throw ExportError("export document " + m_file.path().string() + ": " + operation +
                      " after the document was closed");
}

// A property name followed by its value share a line; an array element or a property name
// starts a new line, after a comma unless it is the first member.
std::string JsonWriter::memberPrefix() {
  Level& level = m_stack.back();
  std::string prefix = level.hasMembers ? "," : "";
  level.hasMembers = true;
  return prefix + newLine(m_stack.size());
}

std::string JsonWriter::valuePrefix(const char* operation) {
  checkUsable(operation);
  auto fail = [&](const char* reason) {
    throw ExportError("export document " + m_file.path().string() + ": " + operation + " " +
                      reason);
  };
  if (m_stack.empty()) {
    if (m_rootDone) fail("after the root was complete");
    return "";
  }
  if (m_stack.back().isObject) {
    if (!m_afterPropertyName) fail("inside an object without a property name");
    m_afterPropertyName = false;
    return "";
  }
  return memberPrefix();
}

void JsonWriter::startContainer(bool isObject) {
  std::string text = valuePrefix(isObject ? "writeStartObject" : "writeStartArray");
  const std::size_t valueStart = text.size();
  text += isObject ? '{' : '[';
  m_stack.push_back({isObject, false});
  emit(text, valueStart);
}

void JsonWriter::endContainer(bool isObject) {
  const char* operation = isObject ? "writeEndObject" : "writeEndArray";
  checkUsable(operation);
  if (m_stack.empty() || m_stack.back().isObject != isObject || m_afterPropertyName)
    throw ExportError(
        "export document " + m_file.path().string() + ": " + operation +
        (m_afterPropertyName ? " right after a property name" : " without a matching start"));
  const bool hasMembers = m_stack.back().hasMembers;
  m_stack.pop_back();
  if (m_stack.empty()) m_rootDone = true;
  std::string text = hasMembers ? newLine(m_stack.size()) : "";
  text += isObject ? '}' : ']';
  emit(text);
  if (m_copyState == CopyState::Copying && m_stack.size() + 1 == m_copyDepth)
    m_copyState = CopyState::Done;
}

void JsonWriter::writeStartObject() {
  startContainer(true);
}
void JsonWriter::writeEndObject() {
  endContainer(true);
}
void JsonWriter::writeStartArray() {
  startContainer(false);
}
void JsonWriter::writeEndArray() {
  endContainer(false);
}

void JsonWriter::writePropertyName(std::string_view name) {
  checkUsable("writePropertyName");
  if (m_stack.empty() || !m_stack.back().isObject || m_afterPropertyName)
    throw ExportError("export document " + m_file.path().string() + ": property name " +
                      jsonQuote(name) + " where no property name can stand");
  std::string text = memberPrefix();
  text += jsonQuote(name);
  text += ": ";
  m_afterPropertyName = true;
  emit(text);
}

// A value complete in one piece: a quoted string, or bytes recorded earlier.
void JsonWriter::writeWholeValue(const char* operation, std::string_view valueText) {
  std::string text = valuePrefix(operation);
  const std::size_t valueStart = text.size();
  text += valueText;
  if (m_stack.empty()) m_rootDone = true;
  const bool copiesThis = m_copyState == CopyState::Armed;
  emit(text, valueStart);
  if (copiesThis) m_copyState = CopyState::Done;
}

void JsonWriter::writeValue(std::string_view value) {
  writeWholeValue("writeValue", jsonQuote(value));
}

void JsonWriter::writeValue(const DateTime& value) {
  // Formatted first: an invalid value must not leave a property name without its value.
  const std::string formatted = formatLocalDateTime(value);
  writeValue(std::string_view(formatted));
}

void JsonWriter::writeRecordedValue(std::string_view bytes) {
  writeWholeValue("writeRecordedValue", bytes);
}

void JsonWriter::startCopy() {
  m_copy.clear();
  m_copyState = CopyState::Armed;
}

std::string JsonWriter::takeCopy() {
  if (m_copyState != CopyState::Done)
    throw ExportError("export document " + m_file.path().string() +
                      ": the copied value is not complete");
  m_copyState = CopyState::None;
  return std::move(m_copy);
}

void JsonWriter::close() {
  if (m_closed) return;
  try {
    if (m_emitting) {
      m_file.truncate(m_complete.size);
      m_stack = m_complete.stack;
      m_rootDone = m_complete.rootDone;
      m_afterPropertyName = false;
      m_emitting = false;
    }
    // The closing brackets go into the room kept for them.
    m_file.keepRoomFor(0);
    if (m_afterPropertyName) writeValue(std::string_view());
    while (!m_stack.empty()) endContainer(m_stack.back().isObject);
  } catch (...) {
    m_closed = true;
    try {
      m_file.close();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  m_closed = true;
  m_file.close();
}

std::string jsonQuote(std::string_view text) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  std::size_t runStart = 0;
  // Scanning bytes is safe for valid UTF-8: lead bytes C2 and E2 never occur as continuations.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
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
        } else if (text.substr(i, 2) == "\xC2\x85") {
          escape = "\\u0085";
          length = 2;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8") {
          escape = "\\u2028";
          length = 3;
        } else if (text.substr(i, 3) == "\xE2\x80\xA9") {
          escape = "\\u2029";
          length = 3;
        }
    }
    if (escape.empty()) {
      ++i;
      continue;
    }
    quoted.append(text, runStart, i - runStart);
    quoted += escape;
    i += length;
    runStart = i;
  }
  quoted.append(text, runStart, text.size() - runStart);
  quoted += '"';
  return quoted;
}

}  // namespace mirebay
