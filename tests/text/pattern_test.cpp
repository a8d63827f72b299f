/*
 * Checks Pattern, a PCRE2-based matcher, in each of its option sets and on both engines, the JIT
 * and the interpreter. The main table runs every case through matches() and match() and requires
 * the two to agree. Other tests cover group counts, an empty subject, replaceAll, the
 * required-text pre-check that can skip a search entirely, compile errors and engine limits
 * surfacing as PatternError, a megabyte page and a pattern shared by several threads.
 * allowJitForProcess changes state for the whole process, so its test switches the JIT back on
 * before it ends.
 */
#include "text/pattern.h"

// pcre2.h requires the code unit width to be defined before it is included. 8 selects the
// byte-string API that the pcre2_config call below uses.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "text/utf8.h"

namespace mirebay {
namespace {

using enum PatternOptions;

// All four option sets, so a case that names this list is checked in every set.
const std::vector<PatternOptions> kAllSets = {CaselessMultiLinePrecompiled, CaselessMultiLine,
                                              CaselessDotAll, Default};
const std::vector<PatternOptions> kMultiLineSets = {CaselessMultiLinePrecompiled,
                                                    CaselessMultiLine};
const std::vector<PatternOptions> kCaselessSets = {CaselessMultiLinePrecompiled, CaselessMultiLine,
                                                   CaselessDotAll};
// Auto uses the JIT where the library has one; Off forces the interpreter. Running both checks
// that the two engines give the same results.
const PatternJit kBothEngines[] = {PatternJit::Auto, PatternJit::Off};

// Gives the set's name for failure traces. The return after the switch is reached only by a value
// outside the four named enumerators.
const char* setName(PatternOptions options) {
  switch (options) {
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
std::string describe(const Match& match) {
  std::string text;
  // Group 0 comes first, so a match with groups "<a href=\"1\">" and "1" reads "<a href=\"1\">|1";
  // a single-group match is just its text.
  for (int i = 0; i < match.groupCount(); ++i) text += (i ? "|" : "") + match.group(i);
  return text;
}

// Collects every match that matches() yields, in order, so a whole run can be compared against one
// expected list.
std::vector<std::string> describeAll(const Pattern& pattern, std::string_view text) {
  std::vector<std::string> matches;
  for (const Match& match : pattern.matches(text)) matches.push_back(describe(match));
  return matches;
}

using List = std::vector<std::string>;

// One table row: the pattern, the subject text, the option sets it must hold in, and the full list
// of matches.
struct Case {
  const char* pattern;
  std::string text;
  std::vector<PatternOptions> sets;
  List expected;  // every match, as Describe shows it
};

// Each case is run in every set it names, on the JIT and on the interpreter; Match must agree
// with the first entry of Matches.
const Case kCases[] = {
    // Any line break ends a line; CR LF is one line break.
    {"^\\w",
     "a\rb\nc\r\nd\u2028e\u0085f\vg\fh\u2029i",
     kMultiLineSets,
     {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"\\w$",
     "a\rb\nc\r\nd\u2028e\u0085f\vg\fh\u2029i",
     kMultiLineSets,
     {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"^", "a\r\nb\r\n", kMultiLineSets, {"", ""}},  // not between CR and LF, not at the end
    {"$", "a\r\nb\r\n", kMultiLineSets, {"", "", ""}},
    {"a$", "a\r\nb", kMultiLineSets, {"a"}},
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
    {"a\\nb", "a\r\nb a\rb a\u2028b a\nb", kAllSets, {"a\nb"}},
    {"\\n+", "x\r\n\ny\u2028z\n", kAllSets, {"\n\n", "\n"}},
    // ASCII classes, Unicode case.
    {"\\d+", "１２3４5", kAllSets, {"3", "5"}},
    {"\\w+", "あa日b", kAllSets, {"a", "b"}},
    {"<textarea",
     "<TEXTAREA><TextArea><textarea",
     kCaselessSets,
     {"<TEXTAREA", "<TextArea", "<textarea"}},
    {"<textarea", "<TEXTAREA><TextArea><textarea", {Default}, {"<textarea"}},
    {"ｔ", "ＴｔT", kCaselessSets, {"Ｔ", "ｔ"}},
    {"ｔ", "ＴｔT", {Default}, {"ｔ"}},
    {"ア", "あアｱ", kAllSets, {"ア"}},
    {"日記", "日記", kAllSets, {"日記"}},
    // Empty matches: refused in Default, elsewhere followed by a step of one character.
    {"x*", "abc", kCaselessSets, {"", "", "", ""}},
    {"x*", "abc", {Default}, {}},
    {"a*", "baac", kCaselessSets, {"", "aa", "", ""}},
    {"a*", "baac", {Default}, {"aa"}},
    {"(?=([\\s\\S]?))", "aあ\r\nb", kCaselessSets, {"|a", "|あ", "|\r", "|b", "|"}},
    {"(?=([\\s\\S]?))", "aあ\r\nb", {Default}, {}},
    // Later searches start where the previous match ended.
    {"aa", "aaaaa", kAllSets, {"aa", "aa"}},
    {"<a href=\"(.*?)\">",
     "<a href=\"1\">x</a><A HREF=\"2\">",
     kCaselessSets,
     {"<a href=\"1\">|1", "<A HREF=\"2\">|2"}},
    {"(?<=a)a", "aaa", kAllSets, {"a", "a"}},  // the text before the start stays visible
};

// Every case is run in each set it lists, times both engines. The trace names the pattern, the
// text, the set and the engine, so a failure says which combination broke.
TEST(PatternTest, OptionSetsMatchAsTabled) {
  for (const Case& c : kCases) {
    for (PatternOptions set : c.sets) {
      for (PatternJit engine : kBothEngines) {
        SCOPED_TRACE(testing::Message()
                     << "pattern " << testing::PrintToString(c.pattern) << " text "
                     << testing::PrintToString(c.text) << " in " << setName(set)
                     << (engine == PatternJit::Off ? " without JIT" : " with JIT"));
        // The empty required text ({}) means no pre-check, so every text is searched.
        const Pattern pattern(c.pattern, set, {}, engine);
        EXPECT_EQ(describeAll(pattern, c.text), c.expected);
        // match() must agree with matches(): it succeeds exactly when the list is non-empty, and
        // it returns the same groups as the list's first entry.
        const Match first = pattern.match(c.text);
        ASSERT_EQ(first.success(), !c.expected.empty());
        if (first.success()) {
          EXPECT_EQ(describe(first), c.expected.front());
        }
      }
    }
  }
}

// pcre2_config with PCRE2_CONFIG_JIT writes 1 when the library was built with JIT support and 0
// otherwise; a negative return is an error. Auto must follow that value, while Off never uses the
// JIT.
TEST(PatternTest, AutoUsesTheJitWhereTheLibraryHasOne) {
  std::uint32_t jitAvailable = 0;
  ASSERT_GE(pcre2_config(PCRE2_CONFIG_JIT, &jitAvailable), 0);
  EXPECT_EQ(Pattern("a(b)", CaselessMultiLine).usesJit(), jitAvailable != 0);
  EXPECT_FALSE(Pattern("a(b)", CaselessMultiLine, {}, PatternJit::Off).usesJit());
  // Switched off for the process, patterns compiled later use the interpreter.
  allowJitForProcess(false);
  EXPECT_FALSE(Pattern("a(b)", CaselessMultiLine).usesJit());
  allowJitForProcess(true);
  EXPECT_EQ(Pattern("a(b)", CaselessMultiLine).usesJit(), jitAvailable != 0);
}

// Against "b", group 1 did not take part but lies below group 2, which did, so it reads as empty.
// Group 3 lies above the highest group that took part, so it is outside groupCount and throws.
TEST(PatternTest, GroupsUpToTheHighestThatTookPart) {
  for (PatternJit engine : kBothEngines) {
    const Pattern pattern("(a)|(b)(x)?", CaselessMultiLine, {}, engine);
    const Match second = pattern.match("b");
    ASSERT_EQ(second.groupCount(), 3);
    EXPECT_EQ(second.group(0), "b");
    EXPECT_EQ(second.group(1), "");  // below the highest, did not take part
    EXPECT_EQ(second.group(2), "b");
    EXPECT_THROW(second.group(3), PatternError);

    // Against "a", only group 1 takes part, so groupCount is 2 and group 2 is already out of
    // range.
    const Match first = pattern.match("a");
    ASSERT_EQ(first.groupCount(), 2);
    EXPECT_EQ(first.group(1), "a");
    EXPECT_THROW(first.group(2), PatternError);

    // A failed match has no groups at all, and even group 0 throws. The message must say the index
    // is out of range.
    const Match failed = pattern.match("c");
    EXPECT_FALSE(failed.success());
    EXPECT_EQ(failed.groupCount(), 0);
    try {
      failed.group(0);
      ADD_FAILURE() << "reading a group of a failed match did not throw";
    } catch (const PatternError& error) {
      EXPECT_NE(std::string(error.what()).find("group index out of range"), std::string::npos)
          << error.what();
    }
  }
}

// Each alternative of "x*|^|$" can match empty, and even so an empty text gives no match, no match
// list and an unchanged result in every set, including those that allow empty matches elsewhere.
TEST(PatternTest, EmptyTextNeverMatches) {
  for (PatternOptions set : kAllSets) {
    const Pattern pattern("x*|^|$", set);
    EXPECT_FALSE(pattern.match("").success()) << setName(set);
    EXPECT_TRUE(pattern.matches("").empty()) << setName(set);
    EXPECT_EQ(pattern.replaceAll(""), "") << setName(set);
  }
}

// replaceAll substitutes nothing for each match. The first pattern is caseless, so "&W=3&H=4" goes
// too, while the trailing "&w=5", with no "&h=" after it, stays.
TEST(PatternTest, ReplaceAllRemovesEveryMatch) {
  for (PatternJit engine : kBothEngines) {
    const Pattern size("&w=\\d+&h=\\d+", CaselessMultiLine, {}, engine);
    EXPECT_EQ(size.replaceAll("show.php?id=1&w=120&h=90 写真.jpg?id=2&W=3&H=4&w=5"),
              "show.php?id=1 写真.jpg?id=2&w=5");
    EXPECT_EQ(size.replaceAll("no size here"), "no size here");
    // Empty matches replace nothing, so the text comes back unchanged. "a*" on "baac" removes only
    // the "aa", giving "bc".
    EXPECT_EQ(Pattern("x*", CaselessDotAll, {}, engine).replaceAll("aあ\r\nb"), "aあ\r\nb");
    EXPECT_EQ(Pattern("a*", CaselessDotAll, {}, engine).replaceAll("baac"), "bc");
    // "\r?\n" removes "\r\n" and "\n" as whole matches but not the lone "\r": "1\r\n2\n3\r4"
    // becomes "123\r4".
    EXPECT_EQ(Pattern("\\r?\\n", Default, {}, engine).replaceAll("1\r\n2\n3\r4"), "123\r4");
  }
}

// The required text is looked for, ignoring ASCII case, before the pattern runs. A text without it
// is never searched, so "x" finds nothing in "x" but is removed from "x FileName=".
TEST(PatternTest, RequiredTextSkipsTextsThatLackIt) {
  // "x" breaks the promise that every match holds the required text, which shows when the
  // search is skipped.
  const Pattern pattern("x", CaselessMultiLine, "filename=");
  EXPECT_FALSE(pattern.match("x").success());
  EXPECT_TRUE(pattern.matches("x x").empty());
  EXPECT_EQ(pattern.replaceAll("x x"), "x x");
  EXPECT_EQ(pattern.replaceAll("x FileName="), " FileName=");

  struct ContainsCase {
    std::string text;
    bool searched;
  };
  // searched is whether the pre-check lets the search run. "filenamfilename=" shows that a failed
  // partial match does not skip the later start. Fullwidth letters, a space before "=" and a
  // non-ASCII byte in place of a letter are not the required text.
  const ContainsCase cases[] = {
      {"filename=", true},        {"FILENAME=", true},          {"aaFILENAME=", true},
      {"<a>FileName=1", true},    {"a.jpg?FileName=a", true},   {"ffilename=", true},
      {"filenamfilename=", true}, {"filename", false},          {"ilename=", false},
      {"filename =", false},      {"ｆｉｌｅｎａｍｅ=", false}, {"filenam\xE3\x81\x82=", false},
  };
  // "^" matches at the start of any non-empty text, so success here means exactly that the search
  // was not skipped.
  const Pattern any("^", CaselessMultiLine, "FileName=");
  for (const ContainsCase& c : cases) EXPECT_EQ(any.match(c.text).success(), c.searched) << c.text;
}

// An empty required text is accepted. "class=" and "SRC" contain s, "link" contains k, and "日記" is
// not ASCII, so all four are refused when the Pattern is built.
TEST(PatternTest, RequiredTextMustBeAsciiWithoutKOrS) {
  // Caseless matching pairs k with U+212A and s with U+017F, which an ASCII search would miss.
  for (const char* text : {"<a href", "filename=", ""}) {
    EXPECT_NO_THROW(Pattern("x", CaselessMultiLine, text)) << text;
  }
  for (const char* text : {"class=", "SRC", "link", "日記"}) {
    EXPECT_THROW(Pattern("x", CaselessMultiLine, text), PatternError) << text;
  }
}

// A precompiled set compiles in the constructor, so a bad pattern throws there. The message must
// hold the pattern, PCRE2's error text and the offset at which compiling failed.
TEST(PatternTest, PatternThatDoesNotCompileNamesItself) {
  try {
    Pattern("<a href=\"(.*?\">", CaselessMultiLinePrecompiled);
    ADD_FAILURE() << "a precompiled pattern that does not compile was accepted";
  } catch (const PatternError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("<a href=\"(.*?\">"), std::string::npos) << message;
    EXPECT_NE(message.find("missing closing parenthesis"), std::string::npos) << message;
    EXPECT_NE(message.find("offset 15"), std::string::npos) << message;
  }
  // The other sets compile at first use, and fail at every use.
  const Pattern lazy("[a-", CaselessMultiLine);
  EXPECT_THROW(lazy.match("a"), PatternError);
  EXPECT_THROW(lazy.matches("a"), PatternError);
  EXPECT_THROW(lazy.replaceAll("a"), PatternError);
}

// On 38 "a"s then a "b", "(a+)+$" backtracks exponentially until an engine limit stops it. That
// must throw, not pass as no match. The second argument to match labels the search in the error
// message.
TEST(PatternTest, EngineLimitRaisesInsteadOfNoMatch) {
  const std::string text = std::string(38, 'a') + "b";
  for (PatternJit engine : kBothEngines) {
    const Pattern pattern("(a+)+$", CaselessMultiLine, {}, engine);
    try {
      pattern.match(text, "album page https://sns.example.org/sns/?a=1");
      ADD_FAILURE() << "catastrophic backtracking ended without an error";
    } catch (const PatternError& error) {
      // The error names the text searched, never the pattern.
      const std::string message = error.what();
      // The message begins with the label followed by ": ", and must not contain the pattern.
      EXPECT_EQ(message.rfind("album page https://sns.example.org/sns/?a=1: ", 0), 0u) << message;
      EXPECT_EQ(message.find("(a+)"), std::string::npos) << message;
      EXPECT_NE(message.find("limit"), std::string::npos) << message;
    }
    // A text without the required text is not searched at all.
    EXPECT_FALSE(Pattern("(a+)+$", CaselessMultiLine, "b=", engine).match(text).success());
  }
  // Matches found before the failing search are not handed back as if they were all.
  EXPECT_THROW(Pattern("x|(a+)+$", CaselessMultiLine).matches("x" + text), PatternError);
}

// Raw bytes that are not valid UTF-8 make matching throw. After decodeUtf8 has replaced each
// invalid sequence with U+FFFD, the same pattern matches, and the replacement characters appear in
// the groups.
TEST(PatternTest, DecodedPageWithInvalidBytesMatches) {
  const std::string bytes = "<p class=\"t\">\xFF日記\xE3\x81</p>\r\n<p class=\"t\">\xC0\xAF</p>";
  EXPECT_THROW(Pattern("<p class=\"t\">(.*?)</p>", CaselessMultiLine).match(bytes), PatternError);
  const std::string page = decodeUtf8(bytes);
  for (PatternJit engine : kBothEngines) {
    const Pattern pattern("<p class=\"t\">(.*?)</p>", CaselessMultiLine, {}, engine);
    EXPECT_EQ(describeAll(pattern, page),
              (List{"<p class=\"t\">\uFFFD日記\uFFFD</p>|\uFFFD日記\uFFFD",
                    "<p class=\"t\">\uFFFD\uFFFD</p>|\uFFFD\uFFFD"}));
  }
}

// Builds a body of just over 1 MiB of text with line breaks, and in the same loop one link per
// body line, numbered by index. The hrefs list is the expected result of the link search.
TEST(PatternTest, MegabytePageOnBothEngines) {
  std::string body;
  std::string links;
  List hrefs;
  while (body.size() < (1 << 20)) {
    body += "今日の日記です。<br />\r\n";
    hrefs.push_back("view.php?id=" + std::to_string(hrefs.size()) + "&amp;p=1");
    links += "<a href=\"" + hrefs.back() + "\">記事</a>";
  }
  const std::string page = "<div class=\"body\">" + body + "</div>";
  for (PatternJit engine : kBothEngines) {
    // CaselessDotAll lets "." cross the line breaks. Both a lazy ".*?" and a repeated group must
    // capture the whole body on both engines, without tripping a limit.
    const Pattern lazy("<div class=\"body\">(.*?)</div>", CaselessDotAll, {}, engine);
    EXPECT_EQ(lazy.match(page).group(1), body);
    const Pattern repeated("<div class=\"body\">((?:[^<]|<br />)*)</div>", CaselessDotAll, {},
                           engine);
    EXPECT_EQ(repeated.match(page).group(1), body);
    List found;
    for (const Match& match :
         Pattern("<a href=\"(.*?)\">", CaselessMultiLine, {}, engine).matches(links)) {
      found.push_back(match.group(1));
    }
    EXPECT_EQ(found, hrefs);
  }
}

// Four threads share one lazily compiled Pattern, so its first compile can be reached from several
// threads at once. Each thread writes only its own counts slot, and each must see 2000 matches per
// round over 20 rounds, which makes 40,000.
TEST(PatternTest, LazyPatternSharedByThreads) {
  const Pattern pattern("<td>(.*?)</td>", CaselessMultiLine);
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<td>" + std::to_string(i) + "番</td>";
  std::vector<std::size_t> counts(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < counts.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) counts[t] += pattern.matches(page).size();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t count : counts) EXPECT_EQ(count, 20u * 2000u);
}

// A search too deep for the JIT's share of the machine stack gets a JIT stack of its own, made
// and freed on the thread that searches, before that thread ends.
TEST(PatternTest, DeepSearchesOnThreadsThatEnd) {
  // The body grows to at least 100,000 bytes, so the repeated group in the pattern below nests
  // deeply enough to need the larger JIT stack the comment above describes.
  std::string body;
  while (body.size() < 100'000) body += "日記<br />";
  const std::string page = "<div>" + body + "</div>";
  const Pattern repeated("<div>((?:[^<]|<br />)*)</div>", CaselessDotAll);
  // A fresh pair of threads each round; the three rounds check that stacks made on threads that
  // have ended do not break the searches that follow.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> found(2);
    std::vector<std::thread> threads;
    for (std::string& text : found)
      threads.emplace_back([&] { text = repeated.match(page).group(1); });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& text : found) EXPECT_EQ(text, body);
  }
}

}  // namespace
}  // namespace mirebay
