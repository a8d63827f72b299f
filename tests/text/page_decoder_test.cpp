// A page's bytes as text, in the encoding its answer declares.
#include "text/page_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirebay {
namespace {

using namespace std::string_literals;

// An empty problem means the page decoded; text is filled only in that case.
struct Decoded {
  std::string text;
  std::string problem;
};

// Feeds the pieces to a PageDecoder in order and stops at the first append that reports a problem;
// finish is called only when every append succeeded, and take only when finish succeeded too. The
// default limit of 1 << 20 is the 1 MiB that the refusal messages name.
Decoded decodePage(const std::string& contentType, const std::vector<std::string_view>& pieces,
                   std::size_t limit = 1 << 20) {
  // Counts how often the decoder asks for the Content-Type, so the check below can require that it
  // asks at most once however many pieces arrive.
  int asked = 0;
  PageDecoder decoder(limit, [&] {
    ++asked;
    return contentType;
  });
  Decoded result;
  for (std::string_view piece : pieces)
    if (result.problem = decoder.append(piece); !result.problem.empty()) return result;
  result.problem = decoder.finish();
  EXPECT_LE(asked, 1);
  if (result.problem.empty()) result.text = decoder.take();
  return result;
}

// Declares no charset, so the encoding has to come from a byte order mark, a meta element or the
// default.
const std::string kHtml = "text/html";
// 日記, ～ (the Windows mapping, U+FF5E) and ① (an NEC row) in each encoding, and ソ and 表,
// whose second byte in Shift_JIS is a backslash.
const std::string kSjis = "\x93\xFA\x8B\x4C\x81\x60\x87\x40\x83\x5C\x95\x5C";
const std::string kEucJp = "\xC6\xFC\xB5\xAD\xA1\xC1\xAD\xA1";
const std::string kIso2022Jp = "\x1B$BF|5-\x1B(B";

TEST(PageDecoder, DecodesTheEncodingTheAnswerDeclaresAsABrowserChoosesIt) {
  struct Case {
    const char* name;
    std::string contentType;
    std::string body;
    std::string text;
  };
  const std::string sjisMeta = "<meta charset=\"Shift_JIS\">";
  // Each case gives the header value, the page's bytes and the expected text. In the "the header
  // wins" case, a meta naming one encoding sits in front of bytes in another, and the header's
  // encoding must be the one used.
  const Case cases[] = {
      {"header", "text/html; charset=Shift_JIS", kSjis, "日記～①ソ表"},
      {"header, quoted alias", "text/html;charset=\"Windows-31J\"", kSjis, "日記～①ソ表"},
      {"header, x-sjis among other parameters", "text/html; q=1; Charset=x-sjis ; b=2", kSjis,
       "日記～①ソ表"},
      {"EUC-JP", "text/html; charset=EUC-JP", kEucJp, "日記～①"},
      {"ISO-2022-JP", "text/html; charset=iso-2022-jp", kIso2022Jp, "日記"},
      {"ISO-8859-1 is windows-1252", "text/html; charset=iso-8859-1", "caf\xE9 \x80", "café €"},
      {"US-ASCII is windows-1252", "text/html; charset=us-ascii", "\x93q\x94", "“q”"},
      {"meta", kHtml, sjisMeta + kSjis, sjisMeta + "日記～①ソ表"},
      {"meta, no Content-Type", "", sjisMeta + kSjis, sjisMeta + "日記～①ソ表"},
      {"the header wins over meta", "text/html; charset=euc-jp", sjisMeta + kEucJp,
       sjisMeta + "日記～①"},
      {"meta beyond the first 1024 bytes", kHtml,
       std::string(1024, ' ') + sjisMeta + "\xE6\x97\xA5",
       std::string(1024, ' ') + sjisMeta + "日"},
      {"a meta that says UTF-16 is UTF-8", kHtml, "<meta charset=utf-16>日記",
       "<meta charset=utf-16>日記"},
      {"UTF-16 from the header", "text/html; charset=utf-16", "\xE5\x65\x18\x8A", "日記"},
      {"a UTF-8 byte order mark wins, kept as today", "text/html; charset=Shift_JIS",
       "\xEF\xBB\xBF日記", "\xEF\xBB\xBF日記"},
      {"a UTF-16 byte order mark wins and goes", "text/html; charset=Shift_JIS",
       "\xFE\xFF\x65\xE5\x8A\x18", "日記"},
      // UTF-8, declared or not, as before: each invalid sequence replaced.
      {"UTF-8 with invalid bytes", "text/html; charset=UTF-8", "日\xFF記\xE3\x81",
       "日\uFFFD記\uFFFD"},
      {"undeclared", kHtml, "日\x93\xFA", "日\uFFFD\uFFFD"},
      {"utf8", "text/html; charset=utf8", "日記", "日記"},
      {"empty", kHtml, "", ""},
  };
  // SCOPED_TRACE puts the case name on every failure inside the cut loop below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string_view body = c.body;
    // Wherever the pieces end, even inside a character or an escape sequence.
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
      // Cuts run from 0 to body.size(), both included, so one of the two pieces is empty at each
      // end; every cut between them splits the body into two non-empty pieces.
      const Decoded decoded = decodePage(c.contentType, {body.substr(0, cut), body.substr(cut)});
      // ASSERT stops this case at the first failing cut, so one fault does not fill the log with
      // every cut.
      ASSERT_EQ(decoded.problem, "") << "cut at " << cut;
      ASSERT_EQ(decoded.text, c.text) << "cut at " << cut;
    }
  }
}

// Bytes that are no text in the declared encoding, and an encoding that cannot be decoded, are
// refused with the encoding and where it was declared; never replaced.
TEST(PageDecoder, RefusesAPageThatIsNotTextInItsEncoding) {
  struct Case {
    std::string contentType;
    std::string body;
    std::string problem;
  };
  // The expected messages give the offset and bytes as hex, the encoding name as declared, the
  // decoder it is read as where that differs, and the source of the declaration. A control
  // character in the declared name appears escaped in the message.
  const Case cases[] = {
      {"text/html; charset=Shift_JIS", "ab\x93\xFA\xFF\xFF",
       "the page's bytes at offset 4 (FF FF) are not text in the encoding \"Shift_JIS\" (read as "
       "CP932) declared by its Content-Type header"},
      {kHtml, "<meta charset=euc-jp>\xC6\xFC\xC6",
       "the page ends inside a character of the encoding \"euc-jp\" (read as EUC-JP-MS) declared "
       "by its meta element (C6)"},
      {"text/html; charset=utf-16", "\xFF\xFE\x00\xD8"s,
       "the page ends inside a character of the encoding \"UTF-16LE\" declared by its byte order "
       "mark (00 D8)"},
      {"text/html; charset=x-no-such", "abc",
       "the page is in the encoding \"x-no-such\" declared by its Content-Type header, which "
       "cannot be decoded"},
      {"text/html; charset=\"UTF-8//IGNORE\"", "abc",
       "the page is in the encoding \"UTF-8//IGNORE\" declared by its Content-Type header, which "
       "cannot be decoded"},
      {kHtml, "<meta charset=\"\x1B[2J\">",
       "the page is in the encoding \"\\x1B[2j\" declared by its meta element, which cannot be "
       "decoded"},
  };
  // Each body is decoded once whole and once a byte at a time, and the message must be identical
  // both ways. So the offset it reports counts from the start of the page, not from the start of
  // the piece in which the error was found.
  for (const Case& c : cases) {
    EXPECT_EQ(decodePage(c.contentType, {c.body}).problem, c.problem);
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < c.body.size(); ++i)
      bytes.push_back(std::string_view(c.body).substr(i, 1));
    EXPECT_EQ(decodePage(c.contentType, bytes).problem, c.problem);
  }
}

// The limit holds for the text, which is larger than the bytes: two bytes of Shift_JIS are three
// of UTF-8.
TEST(PageDecoder, TheTextStaysWithinTheLimit) {
  // Here each repetition of the two bytes decodes to three bytes of text, as the file comment
  // says. 350000 × 3 = 1,050,000 bytes, which is over the 1,048,576 of 1 MiB, though the input is
  // only 700,000 bytes.
  std::string body;
  for (int i = 0; i < 350000; ++i) body += "\x93\xFA";
  EXPECT_EQ(decodePage("text/html; charset=sjis", {body}).problem,
            "the page's text is larger than its limit of 1 MiB");
  // 349524 × 3 = 1,048,572 bytes of text, just under 1 MiB, so this page must decode without a
  // problem.
  body.resize(349524 * 2);
  const Decoded decoded = decodePage("text/html; charset=sjis", {body});
  EXPECT_EQ(decoded.problem, "");
  EXPECT_EQ(decoded.text.size(), 349524u * 3);
  // The text's buffer itself must not be allocated past the limit, not merely the text's length.
  EXPECT_LE(decoded.text.capacity(), 1u << 20);
  // One ASCII byte over the limit is refused with the same message, so the check applies to the
  // text even when it is no larger than the bytes.
  EXPECT_EQ(decodePage(kHtml, {std::string((1 << 20) + 1, 'a')}).problem,
            "the page's text is larger than its limit of 1 MiB");
}

}  // namespace
}  // namespace mirebay
