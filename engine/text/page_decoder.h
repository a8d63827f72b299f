#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/charset_stream.h"
#include "text/utf8_stream.h"

namespace mirebay {

// Turns a page's bytes, as they arrive, into UTF-8 text of at most limit bytes, in the encoding
// the answer declares, chosen as a browser chooses: a byte order mark, else the charset of the
// Content-Type header, else a meta element's charset among the first 1024 bytes, else UTF-8.
// UTF-8 is decoded as decodeUtf8 does (an invalid sequence becomes U+FFFD); any other encoding
// through the C library's converter, and a page that is not text in it is refused, as is an
// encoding the converter does not know, rather than be read as something it does not say.
class PageDecoder {
 public:
  // contentType gives the answer's Content-Type header; it is asked once, when the first 1024
  // bytes (or the whole body, when shorter) are in, the answer's headers with them.
  PageDecoder(std::size_t limit, std::function<std::string()> contentType);
  ~PageDecoder();
  PageDecoder(const PageDecoder&) = delete;
  PageDecoder& operator=(const PageDecoder&) = delete;

  // Each returns why the page cannot be taken ("the page's text is larger than its limit of
  // 64 MiB", the encoding that does not fit), or "" while it can.
  std::string append(std::string_view piece);
  std::string finish();
  std::string take();

 private:
  std::string choose();
  std::string decode(std::string_view bytes);
  std::string problemOf(CharsetStream::Result result) const;

  std::size_t m_limit;
  std::function<std::string()> m_contentType;
  std::string m_head;  // the first bytes, held until the encoding is chosen
  bool m_chosen = false;
  std::optional<Utf8Stream> m_utf8;
  std::unique_ptr<CharsetStream> m_charset;
  // For messages: the label as declared, the converter that reads it, and where it was declared.
  std::string m_label;
  std::string m_converter;
  std::string_view m_declaredBy;
};

}  // namespace mirebay
