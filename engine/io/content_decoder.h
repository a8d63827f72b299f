#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// The content codings a body is unpacked from; both are zlib's.
enum class ContentCoding { Gzip, Deflate };

// The coding a Content-Encoding token names ("gzip", "x-gzip", "deflate", in any case), or none.
std::optional<ContentCoding> contentCodingNamed(std::string_view token);

// Whether browsers unpack the coding a token names (gzip, deflate, br, zstd): a body in one of
// them is packed, whatever it holds. A body in any other coding they take as it is (a server's
// "Content-Encoding: UTF-8" meant as its charset).
bool isBrowserCoding(std::string_view token);

// Why the first bytes of a body show it packed all the same: they begin gzip, compress or zstd
// data, or zlib data with binary bytes after, or they hold binary bytes (as a browser's
// sniffing counts them) where the body is said to be text. "" when they do not.
std::string packedLooking(std::string_view head, bool saidText);

// Unpacks a body of one content coding as it arrives, whatever the boundaries of its pieces;
// the one owner of its zlib stream. gzip is read member after member as gzip writes them;
// deflate is taken with or without its zlib wrapper, as servers send either. Bytes after the
// data that begin no other gzip member are left alone, as browsers do.
class ContentDecoder {
 public:
  using Output = std::function<void(std::string_view)>;

  explicit ContentDecoder(ContentCoding coding);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Hands what piece unpacks to output, in parts of at most 64 KiB. Returns why the data is not
  // of its coding, or "" when it is so far.
  std::string feed(std::string_view piece, const Output& output);
  // Why the body is incomplete (it ended inside the data), or "".
  std::string finish() const;

 private:
  struct Stream;
  // Starts the next member or stream from the two bytes gathered; false when they begin none.
  bool start();
  // Inflates from input until it is used up or the member ends, consuming what was read.
  std::string inflateFrom(std::string_view& input, const Output& output);
  std::string corrupt() const;

  ContentCoding m_coding;
  std::unique_ptr<Stream> m_stream;
};

}  // namespace mirebay
