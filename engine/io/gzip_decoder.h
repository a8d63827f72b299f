#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mirebay {

// Unpacks a body sent with the gzip content coding as it arrives, member after member as gzip
// writes them; the one owner of its zlib stream.
class GzipDecoder {
 public:
  using Output = std::function<void(std::string_view)>;

  GzipDecoder();
  ~GzipDecoder();
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  // Hands what piece unpacks to output, in parts of at most 64 KiB. Returns why the data is not
  // gzip, or "" when it is so far.
  std::string feed(std::string_view piece, const Output& output);
  // Why the body is incomplete (it ended inside a member), or "".
  std::string finish() const;

 private:
  struct Stream;
  std::unique_ptr<Stream> m_stream;
};

}  // namespace mirebay
