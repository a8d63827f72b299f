/*
 * Tests TPattern, a matcher with named option sets whose JIT use follows the linked PCRE2 library,
 * running cases on both the JIT and the interpreter. A table fixes how each set treats line
 * breaks, case, character classes and empty matches. Further tests cover group counts, ReplaceAll,
 * a required literal that lets a search be skipped, compile and engine-limit errors, invalid
 * UTF-8, megabyte inputs and one lazily compiled pattern shared by threads. Each error is a
 * TPatternError whose message is checked for the pattern and the cause.
 */
#include "Pattern.h"

// PCRE2 needs its code unit width defined before its header; 8 selects the byte-width API that
// pcre2_config below resolves to.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Utf8.h"

namespace mirebay {
namespace {

using enum TPatternOptions;

// Option sets grouped by the behaviour they share, so each table row names the sets in which its
// expected matches hold.
const std::vector<TPatternOptions> KAllSets = {CaselessMultiLinePrecompiled, CaselessMultiLine,
                                               CaselessDotAll, Default};
const std::vector<TPatternOptions> KMultiLineSets = {CaselessMultiLinePrecompiled,
                                                     CaselessMultiLine};
const std::vector<TPatternOptions> KCaselessSets = {CaselessMultiLinePrecompiled, CaselessMultiLine,
                                                    CaselessDotAll};
const TPatternJit KBothEngines[] = {TPatternJit::Auto, TPatternJit::Off};

// Names a set for trace messages; "?" covers a value outside the four enumerators.
const char* SetName(TPatternOptions AOptions) {
  switch (AOptions) {
    case CaselessMultiLinePrecompiled:
      return "CaselessMultiLinePrecompiled";
    case CaselessMultiLine:
      return "CaselessMultiLine";
    case CaselessDotAll:
      return "CaselessDotAll";
    case Default:
      return "Default";
  }
  return "?";
}

// A match as its groups joined by "|", so one string shows every group.
std::string Describe(const TMatch& AMatch) {
  // Group 0 comes first, so a match of <a href="(.*?)"> on <a href="1"> reads <a href="1">|1; a
  // group below the highest that did not take part adds an empty string.
  std::string text;
  for (int i = 0; i < AMatch.GroupCount(); ++i) text += (i ? "|" : "") + AMatch.Group(i);
  return text;
}

std::vector<std::string> DescribeAll(const TPattern& APattern, std::string_view AText) {
  std::vector<std::string> matches;
  for (const TMatch& match : APattern.Matches(AText)) matches.push_back(Describe(match));
  return matches;
}

using TList = std::vector<std::string>;

struct TCase {
  const char* Pattern;
  std::string Text;
  std::vector<TPatternOptions> Sets;
  TList Expected;  // every match, as Describe shows it
};

// Each case is run in every set it names, on the JIT and on the interpreter; Match must agree
// with the first entry of Matches.
const TCase KCases[] = {
    // Any line break ends a line; CR LF is one line break.
    {"^\\w",
     "a\rb\nc\r\nd\u2028e\u0085f\vg\fh\u2029i",
     KMultiLineSets,
     {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"\\w$",
     "a\rb\nc\r\nd\u2028e\u0085f\vg\fh\u2029i",
     KMultiLineSets,
     {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"^", "a\r\nb\r\n", KMultiLineSets, {"", ""}},  // not between CR and LF, not at the end
    {"$", "a\r\nb\r\n", KMultiLineSets, {"", "", ""}},
    {"a$", "a\r\nb", KMultiLineSets, {"a"}},
    {"^\\w", "a\nb\rc", {CaselessDotAll, Default}, {"a"}},
    {"\\w$", "a\nb\rc", {CaselessDotAll, Default}, {"c"}},
    // "." and line breaks.
    {"a.b",
     "a\rb a\nb a\u2028b a\u0085b aあb",
     {CaselessMultiLinePrecompiled, CaselessMultiLine, Default},
     {"aあb"}},
    {"a.b",
     "a\rb a\nb a\u2028b a\u0085b aあb",
     {CaselessDotAll},
     {"a\rb", "a\nb", "a\u2028b", "a\u0085b", "aあb"}},
    {"a\\nb", "a\r\nb a\rb a\u2028b a\nb", KAllSets, {"a\nb"}},
    {"\\n+", "x\r\n\ny\u2028z\n", KAllSets, {"\n\n", "\n"}},
    // ASCII classes, Unicode case.
    {"\\d+", "１２3４5", KAllSets, {"3", "5"}},
    {"\\w+", "あa日b", KAllSets, {"a", "b"}},
    {"<textarea",
     "<TEXTAREA><TextArea><textarea",
     KCaselessSets,
     {"<TEXTAREA", "<TextArea", "<textarea"}},
    {"<textarea", "<TEXTAREA><TextArea><textarea", {Default}, {"<textarea"}},
    {"ｔ", "ＴｔT", KCaselessSets, {"Ｔ", "ｔ"}},
    {"ｔ", "ＴｔT", {Default}, {"ｔ"}},
    {"ア", "あアｱ", KAllSets, {"ア"}},
    {"日記", "日記", KAllSets, {"日記"}},
    // Empty matches: refused in Default, elsewhere followed by a step of one character.
    {"x*", "abc", KCaselessSets, {"", "", "", ""}},
    {"x*", "abc", {Default}, {}},
    {"a*", "baac", KCaselessSets, {"", "aa", "", ""}},
    {"a*", "baac", {Default}, {"aa"}},
    {"(?=([\\s\\S]?))", "aあ\r\nb", KCaselessSets, {"|a", "|あ", "|\r", "|b", "|"}},
    {"(?=([\\s\\S]?))", "aあ\r\nb", {Default}, {}},
    // Later searches start where the previous match ended.
    {"aa", "aaaaa", KAllSets, {"aa", "aa"}},
    {"<a href=\"(.*?)\">",
     "<a href=\"1\">x</a><A HREF=\"2\">",
     KCaselessSets,
     {"<a href=\"1\">|1", "<A HREF=\"2\">|2"}},
    {"(?<=a)a", "aaa", KAllSets, {"a", "a"}},  // the text before the start stays visible
};

// Every row runs in each named set and on both engines with a fresh pattern; all matches must
// equal the row, and Match must fail exactly when the row is empty. In the multi-line sets ^ on
// "a\r\nb\r\n" matches at 0 and after the first CR LF only, while $ matches before each CR LF and
// at the end, three times. After an empty match the next search steps one character, CR LF
// counting as one, so the lookahead row gives "|\r" and then "|b", never "|\n".
TEST(PatternTest, OptionSetsMatchAsTabled) {
  for (const TCase& c : KCases) {
    for (TPatternOptions set : c.Sets) {
      for (TPatternJit engine : KBothEngines) {
        // The trace names pattern, text, set and engine, since one test covers every combination.
        SCOPED_TRACE(testing::Message()
                     << "pattern " << testing::PrintToString(c.Pattern) << " text "
                     << testing::PrintToString(c.Text) << " in " << SetName(set)
                     << (engine == TPatternJit::Off ? " without JIT" : " with JIT"));
        const TPattern pattern(c.Pattern, set, {}, engine);
        EXPECT_EQ(DescribeAll(pattern, c.Text), c.Expected);
        const TMatch first = pattern.Match(c.Text);
        // ASSERT ends this combination before Describe would read a group of a failed match, which
        // throws.
        ASSERT_EQ(first.Success(), !c.Expected.empty());
        if (first.Success()) {
          EXPECT_EQ(Describe(first), c.Expected.front());
        }
      }
    }
  }
}

TEST(PatternTest, AutoUsesTheJitWhereTheLibraryHasOne) {
  std::uint32_t jitAvailable = 0;
  // pcre2_config reports whether the linked library was built with JIT support; a negative result
  // means the query itself failed.
  ASSERT_GE(pcre2_config(PCRE2_CONFIG_JIT, &jitAvailable), 0);
  const char* switchedOff = std::getenv("MIREBAY_PCRE2_NO_JIT");
  // A non-empty value other than "0" in MIREBAY_PCRE2_NO_JIT is expected to make Auto run without
  // the JIT.
  if (switchedOff != nullptr && *switchedOff != '\0' && std::string(switchedOff) != "0") {
    jitAvailable = 0;
  }
  EXPECT_EQ(TPattern("a(b)", CaselessMultiLine).UsesJit(), jitAvailable != 0);
  EXPECT_FALSE(TPattern("a(b)", CaselessMultiLine, {}, TPatternJit::Off).UsesJit());
}

TEST(PatternTest, GroupsUpToTheHighestThatTookPart) {
  for (TPatternJit engine : KBothEngines) {
    // In "(a)|(b)(x)?" on "b", group 2 is the highest that took part, so GroupCount is 3 although
    // group 1 did not take part and group 3 exists in the pattern.
    const TPattern pattern("(a)|(b)(x)?", CaselessMultiLine, {}, engine);
    const TMatch second = pattern.Match("b");
    ASSERT_EQ(second.GroupCount(), 3);
    EXPECT_EQ(second.Group(0), "b");
    EXPECT_EQ(second.Group(1), "");  // below the highest, did not take part
    EXPECT_EQ(second.Group(2), "b");
    EXPECT_THROW(second.Group(3), TPatternError);

    const TMatch first = pattern.Match("a");
    ASSERT_EQ(first.GroupCount(), 2);
    EXPECT_EQ(first.Group(1), "a");
    EXPECT_THROW(first.Group(2), TPatternError);

    // A failed match has no groups at all, not even group 0.
    const TMatch failed = pattern.Match("c");
    EXPECT_FALSE(failed.Success());
    EXPECT_EQ(failed.GroupCount(), 0);
    try {
      failed.Group(0);
      ADD_FAILURE() << "reading a group of a failed match did not throw";
    } catch (const TPatternError& error) {
      EXPECT_NE(std::string(error.what()).find("group index out of range"), std::string::npos)
          << error.what();
    }
  }
}

TEST(PatternTest, EmptyTextNeverMatches) {
  for (TPatternOptions set : KAllSets) {
    // Each alternative can match an empty string, yet empty text gives no match in any set, and
    // ReplaceAll returns it unchanged.
    const TPattern pattern("x*|^|$", set);
    EXPECT_FALSE(pattern.Match("").Success()) << SetName(set);
    EXPECT_TRUE(pattern.Matches("").empty()) << SetName(set);
    EXPECT_EQ(pattern.ReplaceAll(""), "") << SetName(set);
  }
}

TEST(PatternTest, ReplaceAllRemovesEveryMatch) {
  for (TPatternJit engine : KBothEngines) {
    const TPattern size("&w=\\d+&h=\\d+", CaselessMultiLine, {}, engine);
    // Matching is caseless here, so &W=3&H=4 goes too, while the trailing &w=5 has no &h= after it
    // and stays.
    EXPECT_EQ(size.ReplaceAll("show.php?id=1&w=120&h=90 写真.jpg?id=2&W=3&H=4&w=5"),
              "show.php?id=1 写真.jpg?id=2&w=5");
    EXPECT_EQ(size.ReplaceAll("no size here"), "no size here");
    EXPECT_EQ(TPattern("x*", CaselessDotAll, {}, engine).ReplaceAll("aあ\r\nb"), "aあ\r\nb");
    // The empty matches around "aa" remove nothing, so "baac" loses only the "aa".
    EXPECT_EQ(TPattern("a*", CaselessDotAll, {}, engine).ReplaceAll("baac"), "bc");
    // A lone CR is not matched by \r?\n, so it survives between 3 and 4.
    EXPECT_EQ(TPattern("\\r?\\n", Default, {}, engine).ReplaceAll("1\r\n2\n3\r4"), "123\r4");
  }
}

TEST(PatternTest, RequiredTextSkipsTextsThatLackIt) {
  // "x" breaks the promise that every match holds the required text, which shows when the
  // search is skipped.
  const TPattern pattern("x", CaselessMultiLine, "filename=");
  // The text lacks "filename=", so the search is skipped and even the literal x is not found.
  EXPECT_FALSE(pattern.Match("x").Success());
  EXPECT_TRUE(pattern.Matches("x x").empty());
  EXPECT_EQ(pattern.ReplaceAll("x x"), "x x");
  // "FileName=" is found caselessly, so this time the search runs and removes the x.
  EXPECT_EQ(pattern.ReplaceAll("x FileName="), " FileName=");

  struct TContainsCase {
    std::string Text;
    bool Searched;
  };
  // The required text is sought caselessly as ASCII bytes anywhere in the text, also after a false
  // start as in "filenamfilename="; full-width letters, a space before "=" or a non-ASCII byte in
  // its place do not count.
  const TContainsCase cases[] = {
      {"filename=", true},        {"FILENAME=", true},          {"aaFILENAME=", true},
      {"<a>FileName=1", true},    {"a.jpg?FileName=a", true},   {"ffilename=", true},
      {"filenamfilename=", true}, {"filename", false},          {"ilename=", false},
      {"filename =", false},      {"ｆｉｌｅｎａｍｅ=", false}, {"filenam\xE3\x81\x82=", false},
  };
  // "^" matches any non-empty text, so Success tells only whether the search was run.
  const TPattern any("^", CaselessMultiLine, "FileName=");
  for (const TContainsCase& c : cases) EXPECT_EQ(any.Match(c.Text).Success(), c.Searched) << c.Text;
}

TEST(PatternTest, RequiredTextMustBeAsciiWithoutKOrS) {
  // Caseless matching pairs k with U+212A and s with U+017F, which an ASCII search would miss.
  for (const char* text : {"<a href", "filename=", ""}) {
    EXPECT_NO_THROW(TPattern("x", CaselessMultiLine, text)) << text;
  }
  // Each of these holds a k or an s in either case, or a non-ASCII character, and is refused when
  // the pattern is built.
  for (const char* text : {"class=", "SRC", "link", "日記"}) {
    EXPECT_THROW(TPattern("x", CaselessMultiLine, text), TPatternError) << text;
  }
}

TEST(PatternTest, PatternThatDoesNotCompileNamesItself) {
  try {
    // A precompiled set compiles in the constructor, so the error comes from there; the message
    // holds the pattern, the PCRE2 error text and offset 15, the pattern's length, where the
    // missing parenthesis is noticed.
    TPattern("<a href=\"(.*?\">", CaselessMultiLinePrecompiled);
    ADD_FAILURE() << "a precompiled pattern that does not compile was accepted";
  } catch (const TPatternError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("<a href=\"(.*?\">"), std::string::npos) << message;
    EXPECT_NE(message.find("missing closing parenthesis"), std::string::npos) << message;
    EXPECT_NE(message.find("offset 15"), std::string::npos) << message;
  }
  // The other sets compile at first use, and fail at every use.
  const TPattern lazy("[a-", CaselessMultiLine);
  EXPECT_THROW(lazy.Match("a"), TPatternError);
  EXPECT_THROW(lazy.Matches("a"), TPatternError);
  EXPECT_THROW(lazy.ReplaceAll("a"), TPatternError);
}

TEST(PatternTest, EngineLimitRaisesInsteadOfNoMatch) {
  // 38 a's then a b make the nested quantifier try a vast number of splits before failing, enough
  // to hit an engine limit on both engines.
  const std::string text = std::string(38, 'a') + "b";
  for (TPatternJit engine : KBothEngines) {
    const TPattern pattern("(a+)+$", CaselessMultiLine, {}, engine);
    try {
      pattern.Match(text);
      ADD_FAILURE() << "catastrophic backtracking ended without an error";
    } catch (const TPatternError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("(a+)+$"), std::string::npos) << message;
      EXPECT_NE(message.find("limit"), std::string::npos) << message;
    }
    // A text without the required text is not searched at all.
    EXPECT_FALSE(TPattern("(a+)+$", CaselessMultiLine, "b=", engine).Match(text).Success());
  }
  // Matches found before the failing search are not handed back as if they were all.
  EXPECT_THROW(TPattern("x|(a+)+$", CaselessMultiLine).Matches("x" + text), TPatternError);
}

TEST(PatternTest, DecodedPageWithInvalidBytesMatches) {
  // Holds a stray \xFF, a UTF-8 sequence cut after two bytes and an overlong two-byte encoding;
  // the pattern refuses these raw bytes with an error.
  const std::string bytes = "<p class=\"t\">\xFF日記\xE3\x81</p>\r\n<p class=\"t\">\xC0\xAF</p>";
  EXPECT_THROW(TPattern("<p class=\"t\">(.*?)</p>", CaselessMultiLine).Match(bytes), TPatternError);
  // DecodeUtf8 puts one U+FFFD for \xFF, one for the cut sequence and two for the overlong pair,
  // after which both paragraphs match.
  const std::string page = DecodeUtf8(bytes);
  for (TPatternJit engine : KBothEngines) {
    const TPattern pattern("<p class=\"t\">(.*?)</p>", CaselessMultiLine, {}, engine);
    EXPECT_EQ(DescribeAll(pattern, page),
              (TList{"<p class=\"t\">\uFFFD日記\uFFFD</p>|\uFFFD日記\uFFFD",
                     "<p class=\"t\">\uFFFD\uFFFD</p>|\uFFFD\uFFFD"}));
  }
}

TEST(PatternTest, MegabytePageOnBothEngines) {
  std::string body;
  std::string links;
  TList hrefs;
  // Builds just over 1 MiB of body and one link per line, so the lazy and the repeated group each
  // span the whole body on both engines without an error, and every href is found in order.
  while (body.size() < (1 << 20)) {
    body += "今日の日記です。<br />\r\n";
    hrefs.push_back("view.php?id=" + std::to_string(hrefs.size()) + "&amp;p=1");
    links += "<a href=\"" + hrefs.back() + "\">記事</a>";
  }
  const std::string page = "<div class=\"body\">" + body + "</div>";
  for (TPatternJit engine : KBothEngines) {
    const TPattern lazy("<div class=\"body\">(.*?)</div>", CaselessDotAll, {}, engine);
    EXPECT_EQ(lazy.Match(page).Group(1), body);
    const TPattern repeated("<div class=\"body\">((?:[^<]|<br />)*)</div>", CaselessDotAll, {},
                            engine);
    EXPECT_EQ(repeated.Match(page).Group(1), body);
    TList found;
    for (const TMatch& match :
         TPattern("<a href=\"(.*?)\">", CaselessMultiLine, {}, engine).Matches(links)) {
      found.push_back(match.Group(1));
    }
    EXPECT_EQ(found, hrefs);
  }
}

TEST(PatternTest, LazyPatternSharedByThreads) {
  // Not precompiled, so the first Matches calls from four threads meet the uncompiled pattern
  // together; each thread must still count 20 rounds of 2000 cells, 40000.
  const TPattern pattern("<td>(.*?)</td>", CaselessMultiLine);
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<td>" + std::to_string(i) + "番</td>";
  std::vector<std::size_t> counts(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < counts.size(); ++t) {
    threads.emplace_back([&, t] {
      // Each thread writes only its own element of counts, so the counters need no lock.
      for (int round = 0; round < 20; ++round) counts[t] += pattern.Matches(page).size();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t count : counts) EXPECT_EQ(count, 20u * 2000u);
}

}  // namespace
}  // namespace mirebay
