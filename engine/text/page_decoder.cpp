/*
 * Holds a page's first bytes until 1024 have arrived or the body ends, then chooses the encoding
 * once and opens either a Utf8Stream or a CharsetStream for it. The held bytes and every later
 * piece go through decode to whichever stream was opened. append and finish report a problem as a
 * message, "" meaning the page can still be taken. take returns the text decoded so far, or ""
 * when no stream was opened.
 */
#include "text/page_decoder.h"

#include <cstdio>
#include <utility>

#include "text/charset_label.h"
#include "text/message_text.h"
#include "text/meta_charset.h"

namespace mirebay {

namespace {

// What a browser's prescan reads, and so what is held before the encoding is chosen.
constexpr std::size_t kPrescanBytes = 1024;

// Shows bytes as upper-case hex pairs separated by spaces: the bytes 0xC3 0x28 give "C3 28".
std::string hexBytes(std::string_view bytes) {
  std::string shown;
  for (unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    if (!shown.empty()) shown += ' ';
    shown += hex;
  }
  return shown;
}

}  // namespace

PageDecoder::PageDecoder(std::size_t limit, std::function<std::string()> contentType)
    : m_limit(limit), m_contentType(std::move(contentType)) {}

PageDecoder::~PageDecoder() = default;

std::string PageDecoder::problemOf(CharsetStream::Result result) const {
  if (result == CharsetStream::Result::Ok) return {};
  // The limit is shown in whole MiB (m_limit >> 20): 67108864 gives 64, and any limit under 1 MiB
  // shows as 0.
  if (result == CharsetStream::Result::TooLarge)
    return "the page's text is larger than its limit of " + std::to_string(m_limit >> 20) + " MiB";
  // The label comes from the page or the server, so it is escaped and cut to 100 bytes; the
  // converter is named only when it differs from the label.
  const std::string encoding = "the encoding \"" + forMessage(m_label, 100) + "\"" +
                               (m_converter == m_label ? "" : " (read as " + m_converter + ")") +
                               " declared by its " + std::string(m_declaredBy);
  if (result == CharsetStream::Result::EndsInside)
    return "the page ends inside a character of " + encoding + " (" +
           hexBytes(m_charset->badBytes()) + ")";
  return "the page's bytes at offset " + std::to_string(m_charset->badOffset()) + " (" +
         hexBytes(m_charset->badBytes()) + ") are not text in " + encoding;
}

std::string PageDecoder::choose() {
  m_chosen = true;
  // A view over the held bytes; dropping the UTF-16 byte order mark from it is what makes the
  // decode at the end skip those two bytes.
  std::string_view head = m_head;
  // A byte order mark wins over every declaration, as in browsers.
  if (head.starts_with("\xEF\xBB\xBF")) {
    m_converter = kUtf8Converter;
  } else if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE")) {
    m_label = head[0] == '\xFE' ? "UTF-16BE" : "UTF-16LE";
    m_converter = m_label;
    m_declaredBy = "byte order mark";
    head.remove_prefix(2);
  } else if (m_label = charsetParameter(m_contentType()); !m_label.empty()) {
    m_converter = converterForLabel(m_label);
    m_declaredBy = "Content-Type header";
  } else if (m_label = metaCharset(head.substr(0, kPrescanBytes)); !m_label.empty()) {
    m_converter = converterForLabel(m_label);
    m_declaredBy = "meta element";
    // A page that says so of itself in ASCII is not UTF-16.
    if (m_converter.starts_with("UTF-16")) m_converter = kUtf8Converter;
  } else {
    m_converter = kUtf8Converter;
  }
  // converterForLabel may give an empty name, and CharsetStream::open may give none; either way no
  // stream exists and the page is refused below.
  if (m_converter == kUtf8Converter) {
    m_utf8.emplace(m_limit);
  } else if (!m_converter.empty()) {
    m_charset = CharsetStream::open(m_converter, m_limit);
  }
  if (!m_utf8 && !m_charset)
    return "the page is in the encoding \"" + forMessage(m_label, 100) + "\" declared by its " +
           std::string(m_declaredBy) + ", which cannot be decoded";
  // Emptying m_head keeps the held bytes from being stored twice, while held keeps them alive for
  // the view passed to decode.
  const std::string held = std::exchange(m_head, {});
  // Skips what was dropped from head: with 1030 held bytes starting FF FE, head has 1028, so
  // decoding starts at offset 2; in every other case the offset is 0.
  return decode(std::string_view(held).substr(held.size() - head.size()));
}

std::string PageDecoder::decode(std::string_view bytes) {
  if (m_utf8) return m_utf8->append(bytes) ? "" : problemOf(CharsetStream::Result::TooLarge);
  return problemOf(m_charset->append(bytes));
}

std::string PageDecoder::append(std::string_view piece) {
  if (m_chosen) return decode(piece);
  m_head.append(piece);
  // Pieces of 600 and 600 bytes: the first returns "", the second makes 1200 held bytes and
  // chooses, decoding all 1200 while the meta prescan reads only the first 1024.
  return m_head.size() >= kPrescanBytes ? choose() : "";
}

std::string PageDecoder::finish() {
  // A body shorter than 1024 bytes is chosen for here, with only what was held.
  if (!m_chosen)
    if (std::string problem = choose(); !problem.empty()) return problem;
  if (m_utf8) return m_utf8->finish() ? "" : problemOf(CharsetStream::Result::TooLarge);
  return problemOf(m_charset->finish());
}

std::string PageDecoder::take() {
  if (m_utf8) return m_utf8->take();
  return m_charset ? m_charset->take() : std::string();
}

}  // namespace mirebay
