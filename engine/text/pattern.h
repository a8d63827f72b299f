#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "text/pattern_error.h"

namespace mirebay {

// Every pattern is compiled in UTF-8 mode with any Unicode line break as newline.
enum class PatternOptions {
  CaselessMultiLinePrecompiled,  // compiled when the pattern object is made
  CaselessMultiLine,             // compiled at first use; matches the same
  CaselessDotAll,
  Default,  // no compile options; an empty match is refused
};

// Whether a pattern runs on PCRE2's JIT compiler, which gives the same results faster. Auto uses
// the JIT wherever it compiles the pattern, unless it is switched off for the whole process (for
// comparisons). Off always uses the interpreter. A search that outgrows the JIT's stack is rerun
// in the interpreter, so the results never differ.
enum class PatternJit { Auto, Off };

// Whether Auto patterns compiled from now on may use the JIT; they may unless switched off.
void allowJitForProcess(bool allowed);

// The result of one search. A failed match has no groups; a group below the highest that took
// part reads as empty.
class Match {
 public:
  Match() = default;
  Match(std::vector<std::string> groups) : m_groups(std::move(groups)) {}

  bool success() const { return !m_groups.empty(); }
  // Groups 0..N, N the highest group that took part; 0 when the match failed.
  int groupCount() const { return static_cast<int>(m_groups.size()); }
  // Throws PatternError ("group index out of range") for a failed match or an index above N.
  const std::string& group(int index) const;

 private:
  std::vector<std::string> m_groups;
};

class Pattern {
 public:
  // requiredText: optional ASCII text (without k or s) that every match contains; a text
  // lacking it, compared without ASCII case, is known not to match and is not searched. This
  // keeps a long single-line page from costing quadratic backtracking. Other required text
  // throws PatternError, since caseless matching pairs k and s with non-ASCII letters.
  // A pattern that does not compile throws PatternError when it is compiled (at once for
  // CaselessMultiLinePrecompiled, otherwise at every use).
  Pattern(std::string pattern, PatternOptions options, std::string requiredText = {},
          PatternJit jit = PatternJit::Auto);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  const std::string& source() const { return m_source; }
  // Whether matches run on the JIT (compiles the pattern if it is not yet compiled).
  bool usesJit() const;
  // Whether the pattern is searched as a chain of pieces and spans (compiles it too).
  bool searchesAsChain() const;

  // A text to be searched must be valid UTF-8 (decodeUtf8 makes it so); other text throws
  // PatternError, and so does a search that stops on an engine limit (backtracking, memory).
  // where names the text in those errors (for example the page's kind and URL).
  // Patterns of literal pieces joined by lazy spans are searched as a chain (ChainSearch), in
  // time close to linear, with the same results.
  // First match, searching from the start of the text.
  Match match(std::string_view text, std::string_view where = {}) const;
  // Every match, left to right, without overlap; after an empty match the next search starts
  // one character further (a CR LF pair counting as one).
  std::vector<Match> matches(std::string_view text, std::string_view where = {}) const;
  // Every match replaced by nothing.
  std::string replaceAll(std::string_view text, std::string_view where = {}) const;

 private:
  struct Compiled;
  const Compiled& compiled() const;
  template <typename Visit>
  void forEachMatch(std::string_view text, std::string_view where, bool firstOnly,
                    Visit visit) const;

  std::string m_source;
  PatternOptions m_options;
  std::string m_requiredText;  // in ASCII lower case
  PatternJit m_jit;
  mutable std::once_flag m_once;
  mutable std::unique_ptr<Compiled> m_compiled;
};

}  // namespace mirebay
