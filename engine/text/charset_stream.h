#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/bounded_text.h"

namespace mirebay {

// Converts text in an encoding other than UTF-8 into UTF-8 as its bytes arrive, piece by piece,
// through the C library's converter (iconv), holding back only a character a piece ends inside;
// the one owner of its converter. Bytes that are no character of the encoding stop it: they
// are not replaced.
class CharsetStream {
 public:
  enum class Result { Ok, TooLarge, NotText, EndsInside };

  // A stream for the converter name (as iconv knows it: "CP932", "EUC-JP-MS"), whose text never
  // grows beyond limit bytes; none when the converter does not know the name.
  static std::unique_ptr<CharsetStream> open(const std::string& converter, std::size_t limit);
  ~CharsetStream();
  CharsetStream(const CharsetStream&) = delete;
  CharsetStream& operator=(const CharsetStream&) = delete;

  // Anything but Ok leaves the stream unusable.
  Result append(std::string_view piece);
  // The end of the text: EndsInside when it ends inside a character.
  Result finish();
  std::string take() { return m_text.take(); }

  // After NotText or EndsInside: where the bytes that are no text begin, counted from the first
  // byte given, and the first few of them.
  std::size_t badOffset() const { return m_badOffset; }
  const std::string& badBytes() const { return m_badBytes; }

 private:
  struct Converter;
  CharsetStream(std::unique_ptr<Converter> converter, std::size_t limit);
  Result convert(std::string_view bytes, bool last);
  Result notText(Result result, std::string_view bytes, std::size_t at);

  std::unique_ptr<Converter> m_converter;
  BoundedText m_text;
  std::string m_pending;    // the start of a character the last piece ended inside
  std::size_t m_taken = 0;  // bytes converted before m_pending
  std::size_t m_badOffset = 0;
  std::string m_badBytes;
};

}  // namespace mirebay
