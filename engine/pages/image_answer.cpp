#include "pages/image_answer.h"

#include <array>

#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// As much of a body as a browser reads to tell its type.
constexpr std::size_t kSniffedBytes = 1445;

using namespace std::string_view_literals;

// The opening bytes of the image formats a site may send: JPEG, PNG, GIF, BMP, ICO and CUR,
// TIFF, JPEG XL (bare and boxed), JPEG 2000, Photoshop.
constexpr std::array kSignatures = {
    "\xFF\xD8\xFF"sv,   "\x89PNG\r\n\x1A\n"sv, "GIF87a"sv, "GIF89a"sv, "BM"sv,
    "\0\0\1\0"sv,       "\0\0\2\0"sv,          "II*\0"sv,  "MM\0*"sv,  "\xFF\x0A"sv,
    "\0\0\0\x0CjXL "sv, "\0\0\0\x0CjP  "sv,    "8BPS"sv,
};

bool hasImageSignature(std::string_view head) {
  for (std::string_view signature : kSignatures)
    if (head.starts_with(signature)) return true;
  if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") return true;
  // An ISO media file (AVIF, HEIC and their kin) opens with its "ftyp" box.
  return head.size() >= 8 && head.substr(4, 4) == "ftyp";
}

// A byte no text holds, as browsers tell text from binary data.
bool isBinaryByte(unsigned char c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F);
}

bool holdsBinaryBytes(std::string_view head) {
  for (const char c : head.substr(0, kSniffedBytes))
    if (isBinaryByte(static_cast<unsigned char>(c))) return true;
  return false;
}

// The text from at on, blanks skipped.
std::string_view skipBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isAsciiWhitespace(text[at])) ++at;
  return text.substr(at);
}

// What a markup document opens with, past its byte order mark, blanks, XML declaration and
// comments: "html" for an HTML doctype, else the first element's name as written; "" when the
// first thing is text or the head ends first.
std::string_view firstElement(std::string_view head) {
  std::string_view text = head;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (;;) {
    text = skipBlanks(text);
    std::string_view close;
    if (text.starts_with("<?")) {
      close = "?>";
    } else if (text.starts_with("<!--")) {
      close = "-->";
    } else if (startsWithAsciiCaseless(text, "<!doctype")) {
      if (startsWithAsciiCaseless(skipBlanks(text.substr(9)), "html")) return "html";
      close = ">";
    } else if (text.starts_with('<')) {
      std::size_t end = 1;
      while (end < text.size() && isAsciiAlphanumeric(text[end])) ++end;
      if (end == 1 || end == text.size()) return {};
      if (!isAsciiWhitespace(text[end]) && text[end] != '>' && text[end] != '/') return {};
      return text.substr(1, end - 1);
    } else {
      return {};
    }
    const std::size_t at = text.find(close);
    if (at == npos) return {};
    text.remove_prefix(at + close.size());
  }
}

// The elements a browser takes as the opening of an HTML document whatever its type says.
bool opensHtml(std::string_view element) {
  static constexpr std::array kElements = {
      "html"sv,  "head"sv, "body"sv,  "script"sv, "iframe"sv, "h1"sv, "div"sv, "font"sv,
      "table"sv, "a"sv,    "style"sv, "title"sv,  "b"sv,      "br"sv, "p"sv,   "meta"sv};
  for (std::string_view name : kElements)
    if (equalsAsciiCaseless(element, name)) return true;
  return false;
}

bool isHtmlType(std::string_view contentType) {
  const std::string_view type = trimmedOf(contentType.substr(0, contentType.find(';')), " \t");
  return equalsAsciiCaseless(type, "text/html") ||
         equalsAsciiCaseless(type, "application/xhtml+xml");
}

}  // namespace

std::string pageInPlaceOfImage(std::string_view contentType, std::string_view head) {
  if (hasImageSignature(head) || holdsBinaryBytes(head)) return {};
  const std::string_view element = firstElement(head);
  if (opensHtml(element)) return "an HTML page";
  if (!isHtmlType(contentType) || equalsAsciiCaseless(element, "svg")) return {};
  if (!element.empty()) return "an HTML page";
  return skipBlanks(head).empty() ? "an empty answer" : "text";
}

}  // namespace mirebay
