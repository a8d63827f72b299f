#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ExportError.h"

namespace mirebay {

// Every pattern is compiled in UTF-8 mode with any Unicode line break as newline.
enum class TPatternOptions {
  CaselessMultiLinePrecompiled,  // compiled when the pattern object is made
  CaselessMultiLine,             // compiled at first use; matches the same
  CaselessDotAll,
  Default,  // no compile options; an empty match is refused
};

// Whether a pattern runs on PCRE2's JIT compiler, which gives the same results faster. Auto uses
// the JIT wherever it compiles the pattern, unless the environment variable MIREBAY_PCRE2_NO_JIT
// holds a value other than "" or "0" when the first pattern is compiled: that switches the JIT
// off for the whole process (for comparisons). Off always uses the interpreter. A search that
// outgrows the JIT's stack is rerun in the interpreter, so the results never differ.
enum class TPatternJit { Auto, Off };

class TPatternError : public TExportError {
 public:
  using TExportError::TExportError;
};

// The result of one search. A failed match has no groups; a group below the highest that took
// part reads as empty.
class TMatch {
 public:
  TMatch() = default;
  TMatch(std::vector<std::string> AGroups) : FGroups(std::move(AGroups)) {}

  bool Success() const { return !FGroups.empty(); }
  // Groups 0..N, N the highest group that took part; 0 when the match failed.
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  // Throws TPatternError ("group index out of range") for a failed match or an index above N.
  const std::string& Group(int AIndex) const;

 private:
  std::vector<std::string> FGroups;
};

class TPattern {
 public:
  // ARequiredText: optional ASCII text (without k or s) that every match contains; a text
  // lacking it, compared without ASCII case, is known not to match and is not searched. This
  // keeps a long single-line page from costing quadratic backtracking. Other required text
  // throws TPatternError, since caseless matching pairs k and s with non-ASCII letters.
  // A pattern that does not compile throws TPatternError when it is compiled (at once for
  // CaselessMultiLinePrecompiled, otherwise at every use).
  TPattern(std::string APattern, TPatternOptions AOptions, std::string ARequiredText = {},
           TPatternJit AJit = TPatternJit::Auto);
  ~TPattern();
  TPattern(const TPattern&) = delete;
  TPattern& operator=(const TPattern&) = delete;

  const std::string& Source() const { return FSource; }
  // Whether matches run on the JIT (compiles the pattern if it is not yet compiled).
  bool UsesJit() const;

  // A text to be searched must be valid UTF-8 (DecodeUtf8 makes it so); other text throws
  // TPatternError, and so does a search that stops on an engine limit (backtracking, memory).
  // First match, searching from the start of the text.
  TMatch Match(std::string_view AText) const;
  // Every match, left to right, without overlap; after an empty match the next search starts
  // one character further (a CR LF pair counting as one).
  std::vector<TMatch> Matches(std::string_view AText) const;
  // Every match replaced by nothing.
  std::string ReplaceAll(std::string_view AText) const;

 private:
  struct TCompiled;
  const TCompiled& Compiled() const;
  template <typename TVisit>
  void ForEachMatch(std::string_view AText, bool AFirstOnly, TVisit AVisit) const;

  std::string FSource;
  TPatternOptions FOptions;
  std::string FRequiredText;  // in ASCII lower case
  TPatternJit FJit;
  mutable std::once_flag FOnce;
  mutable std::unique_ptr<TCompiled> FCompiled;
};

}  // namespace mirebay
