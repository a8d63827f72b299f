/*
 * Searches UTF-8 text with PCRE2 through RegexCode, keeping a pattern's source, option set,
 * lower-case required text and JIT choice. The pattern is compiled once under call_once into
 * whole-pattern code and, when ChainSearch::parse gives one, a chain searcher; a compile error is
 * stored and rethrown each time compiled() is reached. forEachMatch is the one search loop behind
 * match, matches and replaceAll: it passes over texts lacking the required text, checks UTF-8,
 * then hands the search to the chain or steps RegexCode::search along the text.
 */
#include "text/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "text/ascii.h"
#include "text/chain_search.h"
#include "text/regex_code.h"
#include "text/utf8.h"

namespace mirebay {
namespace {

struct OptionSet {
  std::uint32_t compile;
  std::uint32_t match;
};

// The two CaselessMultiLine sets give the same flags and differ only in when they are compiled;
// only Default adds a match flag, PCRE2_NOTEMPTY.
OptionSet optionSetOf(PatternOptions options) {
  switch (options) {
    case PatternOptions::CaselessMultiLinePrecompiled:
    case PatternOptions::CaselessMultiLine:
      return {PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE, 0};
    case PatternOptions::CaselessDotAll:
      return {PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, 0};
    case PatternOptions::Default:
      return {PCRE2_UTF, PCRE2_NOTEMPTY};
  }
  // Reached only for a value outside the enumerators, as from a cast.
  throw PatternError("unknown pattern option set " + std::to_string(static_cast<int>(options)));
}

// Read when a pattern is compiled, so switching it affects only patterns compiled afterwards.
std::atomic<bool> jitAllowed{true};

// Where the search after an empty match at pos starts: one whole character further, a CR LF
// pair counting as one, so that no search starts inside a character or a line break.
std::size_t stepOverCharacter(std::string_view text, std::size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  const auto lead = static_cast<unsigned char>(text[pos]);
  // A lead byte gives the length of its character: 0xC3 for "é" gives 2, 0xE2 gives 3; the text is
  // checked as valid UTF-8 before any search, so pos is at a lead byte.
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(pos + length, text.size());
}

// offsets holds a start and end per group; a group that took no part has PCRE2_UNSET, equal to
// npos, and stays empty.
std::vector<std::string> groupsOf(std::string_view text, const std::size_t* offsets, int count) {
  std::vector<std::string> groups(count);
  for (int i = 0; i < count; ++i) {
    const std::size_t start = offsets[2 * i];
    if (start != std::string_view::npos) groups[i] = text.substr(start, offsets[2 * i + 1] - start);
  }
  return groups;
}

}  // namespace

struct Pattern::Compiled {
  std::unique_ptr<RegexCode> whole;
  std::unique_ptr<ChainSearch> chain;
  std::string error;  // why the pattern does not compile; empty when whole is set
};

void allowJitForProcess(bool allowed) {
  jitAllowed = allowed;
}

const std::string& Match::group(int index) const {
  if (index < 0 || index >= groupCount()) {
    throw PatternError(
        "group index out of range: group " + std::to_string(index) + " of " +
        (success() ? std::to_string(groupCount()) + " groups" : std::string("a failed match")));
  }
  return m_groups[index];
}

Pattern::Pattern(std::string pattern, PatternOptions options, std::string requiredText,
                 PatternJit jit)
    : m_source(std::move(pattern)),
      m_options(options),
      m_requiredText(std::move(requiredText)),
      m_jit(jit) {
  // Folded in place so findAsciiCaseless can compare it; k and s are refused because caseless
  // matching pairs them with non-ASCII letters.
  for (char& c : m_requiredText) {
    const auto byte = static_cast<unsigned char>(c);
    const auto folded = static_cast<unsigned char>(foldAscii(c));
    if (byte >= 0x80 || folded == 'k' || folded == 's') {
      throw PatternError("required text \"" + m_requiredText + "\" of pattern \"" + m_source +
                         "\" must be ASCII without k or s");
    }
    c = static_cast<char>(folded);
  }
  // Called for its throw alone.
  optionSetOf(m_options);  // an unknown option set fails here, not at first use
  // Compiled here so that a pattern that does not compile throws from the constructor.
  if (m_options == PatternOptions::CaselessMultiLinePrecompiled) compiled();
}

Pattern::~Pattern() = default;

const Pattern::Compiled& Pattern::compiled() const {
  // Errors are kept rather than thrown inside call_once, so a bad pattern fails at every use.
  std::call_once(m_once, [this] {
    auto compiled = std::make_unique<Compiled>();
    const std::uint32_t options = optionSetOf(m_options).compile;
    // Decided at compile time, so allowJitForProcess has no effect on a pattern already compiled.
    const bool jit = m_jit == PatternJit::Auto && jitAllowed;
    compiled->whole = std::make_unique<RegexCode>(m_source, options, jit);
    compiled->error = compiled->whole->compileError();
    if (compiled->error.empty()) compiled->chain = ChainSearch::parse(m_source, options, jit);
    m_compiled = std::move(compiled);
  });
  if (!m_compiled->error.empty()) throw PatternError(m_compiled->error);
  return *m_compiled;
}

bool Pattern::usesJit() const {
  return compiled().whole->usesJit();
}

bool Pattern::searchesAsChain() const {
  return compiled().chain != nullptr;
}

// Calls visit(offsets, group count) for every match, left to right, without overlap.
template <typename Visit>
void Pattern::forEachMatch(std::string_view text, std::string_view where, bool firstOnly,
                           Visit visit) const {
  // Returns before compiling, so a pattern that does not compile throws only when a text gets past
  // this test.
  if (text.empty() || findAsciiCaseless(text, m_requiredText) == std::string_view::npos) return;
  const Compiled& program = compiled();
  const std::string name =
      where.empty() ? "a text of " + std::to_string(text.size()) + " bytes" : std::string(where);
  // Checked here because RegexCode::search passes PCRE2_NO_UTF_CHECK to the engine.
  if (const std::size_t invalid = findInvalidUtf8(text); invalid != std::string_view::npos) {
    throw PatternError(name + ": the text is not valid UTF-8 (at byte " + std::to_string(invalid) +
                       ")");
  }
  if (program.chain) {
    program.chain->search(text, firstOnly, name, visit);
    return;
  }
  const std::uint32_t options = optionSetOf(m_options).match;
  RegexCode::Scratch scratch(*program.whole);
  std::size_t start = 0;
  while (start <= text.size()) {
    const RegexCode::Found found =
        program.whole->search(text, start, options, false, scratch, name);
    if (found.count == 0) return;
    const std::size_t* offsets = found.offsets;
    visit(offsets, found.count);
    if (firstOnly) return;
    const std::size_t end = offsets[1];
    // A non-empty match 3..7 moves the start to 7; an empty match at 3 moves it one character past
    // 3, and an empty match at the end of the text ends the loop.
    if (end > offsets[0] && end > start) {
      start = end;
    } else if (std::max(end, start) >= text.size()) {
      return;
    } else {
      start = stepOverCharacter(text, std::max(end, start));
    }
  }
}

Match Pattern::match(std::string_view text, std::string_view where) const {
  Match match;
  forEachMatch(text, where, true, [&](const std::size_t* offsets, int count) {
    match = Match(groupsOf(text, offsets, count));
  });
  return match;
}

std::vector<Match> Pattern::matches(std::string_view text, std::string_view where) const {
  std::vector<Match> matches;
  forEachMatch(text, where, false, [&](const std::size_t* offsets, int count) {
    matches.emplace_back(groupsOf(text, offsets, count));
  });
  return matches;
}

std::string Pattern::replaceAll(std::string_view text, std::string_view where) const {
  std::string result;
  std::size_t copied = 0;
  forEachMatch(text, where, false, [&](const std::size_t* offsets, int) {
    if (offsets[0] > copied) result.append(text.substr(copied, offsets[0] - copied));
    // Taking the larger end keeps copied from going back, so no text is copied twice: "a1b22c"
    // with \d+ gives "abc".
    copied = std::max<std::size_t>(copied, offsets[1]);
  });
  result.append(text.substr(copied));
  return result;
}

}  // namespace mirebay
