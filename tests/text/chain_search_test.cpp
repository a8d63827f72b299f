// Patterns of pieces joined by lazy spans are searched as chains; every result must be the one
// PCRE2's backtracking gives for the whole pattern, wherever that finishes.
#include "text/chain_search.h"

// The 8-bit code unit width has to be chosen before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/pattern.h"

namespace mirebay {
namespace {

using enum PatternOptions;

std::uint32_t compileOptions(PatternOptions options) {
  switch (options) {
    // Both caseless multi-line options compile the same for PCRE2; UTF is set in every case.
    case CaselessMultiLinePrecompiled:
    case CaselessMultiLine:
      return PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE;
    case CaselessDotAll:
      return PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL;
    case Default:
      return PCRE2_UTF;
  }
  return 0;
}

// Every match of the whole pattern by PCRE2 itself, each as its groups joined by "|"; nothing
// when PCRE2 stops at one of its limits.
std::optional<std::vector<std::string>> oracle(const std::string& source, PatternOptions options,
                                               const std::string& text) {
  std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
      pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
  // With NEWLINE_ANY, CR, LF, CRLF, VT, NEL and U+2028 all end lines. The noise fragments below
  // include each of them.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                    compileOptions(options), &error, &offset, context.get()),
      pcre2_code_free);
  EXPECT_TRUE(code) << source;
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);  // the same results, sooner
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), pcre2_match_data_free);
  std::vector<std::string> found;
  std::size_t start = 0;
  // Each search restarts where the previous whole match ended; an empty text yields no matches.
  while (!text.empty() && start < text.size()) {
    const int count =
        pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                    options == Default ? PCRE2_NOTEMPTY : 0, data.get(), nullptr);
    if (count == PCRE2_ERROR_NOMATCH) break;
    // Any error other than no-match, such as a hit match limit, makes the caller skip this text.
    if (count < 0) return std::nullopt;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    std::string groups;
    // The count covers groups only up to the highest one that took part. Trailing unset groups are
    // therefore absent, while unset groups before a set one add an empty field between separators.
    for (int i = 0; i < count; ++i) {
      if (i) groups += '|';
      if (offsets[2 * i] != PCRE2_UNSET)
        groups += text.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i]);
    }
    found.push_back(groups);
    start = offsets[1];  // chain patterns never match empty
  }
  return found;
}

std::vector<std::string> chainMatches(const Pattern& pattern, const std::string& text) {
  std::vector<std::string> found;
  for (const Match& match : pattern.matches(text)) {
    std::string groups;
    // This is joined the same way as in oracle, so both lists compare string for string.
    for (int i = 0; i < match.groupCount(); ++i) groups += (i ? "|" : "") + match.group(i);
    found.push_back(groups);
  }
  return found;
}

// The literal pieces of a pattern, as text that can occur on a page.
std::vector<std::string> piecesOf(const std::string& source) {
  // For example, <a href="(.*?)">編集</a> yields [<a href=", ">編集</a>]. Lazy spans and parentheses
  // cut pieces, (\d+) becomes "12", and a backslash pair becomes its second character, or a
  // newline for \n. Empty pieces are dropped.
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source.compare(i, 3, ".*?") == 0) {
      pieces.emplace_back();
      i += 2;
    } else if (source.compare(i, 5, "(\\d+)") == 0) {
      pieces.back() += "12";
      i += 4;
    } else if (source[i] == '(' || source[i] == ')' ||
               (source[i] == '?' && i && source[i - 1] == ')')) {
      pieces.emplace_back();
    } else if (source[i] == '\\') {
      pieces.back() += source[i + 1] == 'n' ? '\n' : source[i + 1];
      ++i;
    } else {
      pieces.back() += source[i];
    }
  }
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}

// Random texts: the pattern's pieces in order with some left out, changed or repeated and other
// text between them, or pieces, parts and case variants of them in any order, among characters
// that matter to spans and caseless matching.
class TextMaker {
 public:
  // Each piece adds five fragments: whole, two halves, uppercased, and the s/k variant.
  TextMaker(const std::string& source, unsigned seed) : m_pieces(piecesOf(source)), m_random(seed) {
    for (const std::string& piece : m_pieces) {
      m_fragments.push_back(piece);
      std::size_t half = piece.size() / 2;
      while (half > 0 && (static_cast<unsigned char>(piece[half]) & 0xC0) == 0x80) --half;
      m_fragments.push_back(piece.substr(0, half));
      m_fragments.push_back(piece.substr(half));
      std::string upper = piece;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      m_fragments.push_back(upper);
      std::string variant = piece;  // caseless s and k pair with U+017F and U+212A
      // Terminates because the replacement bytes contain no 's' or 'k'.
      for (std::size_t at; (at = variant.find_first_of("sk")) != std::string::npos;)
        variant.replace(at, 1, variant[at] == 's' ? "\xC5\xBF" : "\xE2\x84\xAA");
      m_fragments.push_back(variant);
    }
    for (const char* noise : {"a", "<", ">", "\"", "\n", "\r", "\r\n", "\n\n", "\u2028", "\u0085",
                              "\v", "12", "7", "年", "x y", "</p>", "<a>"})
      m_fragments.emplace_back(noise);
  }

  std::string make() {
    std::string text;
    // Three texts in ten are 0 to 24 random fragments. The others are 1 to 4 runs of the pieces in
    // order, since number(3) gives 0 to 3 and the loop counts down to 0 inclusive.
    if (chance(0.3)) {
      for (int i = number(24); i > 0; --i) text += fragment();
      return text;
    }
    for (int instance = number(3); instance >= 0; --instance) {
      for (const std::string& piece : m_pieces) {
        // A piece is kept nine times in ten, and is verbatim nine times in ten of those; otherwise
        // a random fragment stands in.
        if (chance(0.9)) text += chance(0.9) ? piece : fragment();
        if (chance(0.3)) text += fragment();
        if (chance(0.1)) text += fragment() + fragment();
      }
    }
    return text;
  }

 private:
  bool chance(double probability) {
    return std::uniform_real_distribution<double>(0, 1)(m_random) < probability;
  }
  // Both ends are inclusive: number(24) can return 24.
  int number(int most) { return std::uniform_int_distribution<int>(0, most)(m_random); }
  const std::string& fragment() {
    return m_fragments[std::uniform_int_distribution<std::size_t>(
        0, m_fragments.size() - 1)(m_random)];
  }

  std::vector<std::string> m_pieces;
  std::mt19937 m_random;
  std::vector<std::string> m_fragments;
};

struct ChainCase {
  std::string source;
  PatternOptions options;
};

// The first fourteen are written against the markup that site_pages renders, each with the options
// it is compiled with here.
const ChainCase kPagePatterns[] = {
    {R"re(<li><a href="(.*?)">.*?月の一覧</a></li>)re", CaselessMultiLinePrecompiled},
    {R"re(<a href="(.*?)">編集</a>)re", CaselessMultiLinePrecompiled},
    {R"re(<input.*?name="subject" value="(.*?)".*?>)re", CaselessMultiLine},
    {R"re(<textarea.*?id="mce_editor_textarea".*?>(.*?)</textarea>)re", CaselessDotAll},
    {R"re(<a.*?href="(.*?filename=.*?)".*?>)re", CaselessMultiLine},
    {R"re(<input.*?id="category".*?value="(.*?)".*?>)re", CaselessMultiLine},
    {R"re(<input.*?type="radio".*?value="(.*?)".*?checked="checked".*?>)re", CaselessMultiLine},
    {R"re(<dl>\n<dt>(\d+)年<br />(\d+)月(\d+)日<br />(\d+):(\d+)<br />.*?</dt>\n<dd>\n<div class="title">\n<p class="heading">.*?\n.*?<a.*?>(.*?)</a>.*?\n</p>\n</div>\n<div class="body">\n(<ul class="photo">.*?</ul>\n)?<p class="text">(.*?)</p>)re",
     CaselessDotAll},
    {R"re(<a href="(.*?)" target="_blank">)re", CaselessDotAll},
    {R"re(<a.*?href="(.*?)"><img.*?alt="詳細を見る".*?></a>)re", CaselessMultiLinePrecompiled},
    {R"re(<th>タイトル</th>\n<td>(.*?)</td>)re", CaselessDotAll},
    {R"re(<td class="photo" rowspan="5">\n<a href=".*?" target="_blank"><img src="(.*?)" alt="" \/>)re",
     CaselessDotAll},
    {R"re(<th>公開範囲</th>\n<td>\n(.*?)\n</td>\n</tr>)re", CaselessDotAll},
    {R"re(<a href=".*?a=page_fh_album_image_show.*?"><img src="(.*?)" alt="" /></a><br /><a href=".*?">写真を編集</a></p>\n<p class="text">(.*?)</p>)re",
     CaselessMultiLinePrecompiled},
    // Shapes the pages do not use: a piece with a line break between line-bound spans, an
    // optional group in the middle, groups around pieces, case-sensitive pieces.
    {"ab.*?c\nd.*?e(f.*?g)h", CaselessMultiLine},
    {"s(\\d+)k.*?m(x.*?y)?z.*?w", CaselessMultiLine},
    {"s(\\d+)k.*?m(x.*?y)?z.*?w", CaselessDotAll},
    {"<a(.*?(b.*?)c).*?>", Default},
    {"k\\..*?\\n.*?\\/s", Default},
};

TEST(ChainSearch, SameMatchesAsBacktrackingOnRandomTexts) {
  int compared = 0;
  int skipped = 0;
  for (const ChainCase& c : kPagePatterns) {
    SCOPED_TRACE(c.source);
    for (PatternJit engine : {PatternJit::Auto, PatternJit::Off}) {
      // Both engines use a TextMaker seeded with 7, so they are checked against the same 1500
      // texts per pattern.
      const Pattern pattern(c.source, c.options, {}, engine);
      ASSERT_TRUE(pattern.searchesAsChain());
      TextMaker maker(c.source, 7);
      for (int round = 0; round < 1500; ++round) {
        const std::string text = maker.make();
        const auto expected = oracle(c.source, c.options, text);
        if (!expected) {
          ++skipped;
          continue;
        }
        ASSERT_EQ(chainMatches(pattern, text), *expected) << "text: " << text;
        ++compared;
      }
    }
  }
  // Texts skipped for a PCRE2 limit must stay rare: more than 50 comparisons per skip. With no
  // skips, at least one comparison is still required.
  EXPECT_GT(compared, 50 * skipped);
}

TEST(ChainSearch, OtherShapesAreSearchedWhole) {
  // Each source differs from the chain shapes above in some way, such as a greedy span, a span at
  // an end, alternation, a class, a quantifier, or a group at an edge. Each must be searched as a
  // whole pattern.
  for (const char* source : {"(.*)", "<a.*?", ".*?x", "\nx.*?y", "a(\\d+)1.*?b", "a(b)?.*?c",
                             "a.*?(b.*?c)?d", "a.*?(?:b)", "a.*?b|c", "a[bc].*?d", "a.*?b+",
                             "a.*?\\w", "(a.*?b)?c", "a.*?(b)?c.*?d", "a(\\d+)", "<script (.*)"}) {
    EXPECT_FALSE(Pattern(source, CaselessDotAll).searchesAsChain()) << source;
  }
}

}  // namespace
}  // namespace mirebay
