/*
 * Wraps PCRE2 behind TPattern: each pattern is compiled once, at construction or at first use,
 * with any Unicode line break as newline, and runs on the JIT whenever it compiles there. Every
 * search goes through ForEachMatch, which skips texts lacking the required text, checks UTF-8 once
 * for the whole text and calls pcre2_match repeatedly from a moving start offset. Match, Matches
 * and ReplaceAll differ only in what their visitor keeps of each match's offsets. JIT searches use
 * a match context and stack owned by the calling thread, and a search that overflows that stack is
 * rerun in the interpreter.
 */
#include "Pattern.h"

// This must come before pcre2.h: it selects the 8-bit code unit functions that UTF-8 text needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AsciiText.h"
#include "Utf8.h"

namespace mirebay {
namespace {

// Each deleter frees its PCRE2 object with that object's own free function, so the unique_ptr
// aliases below release everything on every exit path, throws included.
struct TCodeDeleter {
  void operator()(pcre2_code* ACode) const { pcre2_code_free(ACode); }
};
struct TCompileContextDeleter {
  void operator()(pcre2_compile_context* AContext) const { pcre2_compile_context_free(AContext); }
};
struct TMatchDataDeleter {
  void operator()(pcre2_match_data* AData) const { pcre2_match_data_free(AData); }
};
struct TMatchContextDeleter {
  void operator()(pcre2_match_context* AContext) const { pcre2_match_context_free(AContext); }
};
struct TJitStackDeleter {
  void operator()(pcre2_jit_stack* AStack) const { pcre2_jit_stack_free(AStack); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeDeleter>;
using TCompileContext = std::unique_ptr<pcre2_compile_context, TCompileContextDeleter>;
using TMatchData = std::unique_ptr<pcre2_match_data, TMatchDataDeleter>;
using TMatchContext = std::unique_ptr<pcre2_match_context, TMatchContextDeleter>;
using TJitStack = std::unique_ptr<pcre2_jit_stack, TJitStackDeleter>;

// The JIT keeps its backtracking frames on this stack (reserved, committed as it grows): a
// repeated group over a megabyte page takes up to 64 bytes a character.
constexpr std::size_t KJitStackStart = 32 * 1024;
// A search needing more stack than this gets PCRE2_ERROR_JIT_STACKLIMIT, which ForEachMatch
// answers by rerunning the search in the interpreter.
constexpr std::size_t KJitStackMax = 64 * 1024 * 1024;

// Compile goes to pcre2_compile; Match is added to every pcre2_match call.
struct TOptionSet {
  std::uint32_t Compile;
  std::uint32_t Match;
};

// Both CaselessMultiLine kinds give identical options; they differ only in whether the constructor
// compiles. Only Default adds PCRE2_NOTEMPTY, so its searches never report an empty match.
TOptionSet OptionSetOf(TPatternOptions AOptions) {
  switch (AOptions) {
    case TPatternOptions::CaselessMultiLinePrecompiled:
    case TPatternOptions::CaselessMultiLine:
      return {PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE, 0};
    case TPatternOptions::CaselessDotAll:
      return {PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, 0};
    case TPatternOptions::Default:
      return {PCRE2_UTF, PCRE2_NOTEMPTY};
  }
  // Reached only for a value outside the enumerators, such as a cast integer.
  throw TPatternError("unknown pattern option set " + std::to_string(static_cast<int>(AOptions)));
}

// pcre2_get_error_message returns a negative value for an unknown code or a buffer that is too
// small; the error number is shown instead. A positive length excludes the terminating zero.
std::string Pcre2Message(int AErrorCode) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(AErrorCode, buffer.data(), buffer.size());
  if (length < 0) return "PCRE2 error " + std::to_string(AErrorCode);
  return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

// A function-local static reads the variable once, on the first call, and later changes to the
// environment have no effect. Unset, "" and "0" all leave the JIT on.
bool JitSwitchedOffForProcess() {
  static const bool switchedOff = [] {
    const char* value = std::getenv("MIREBAY_PCRE2_NO_JIT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return switchedOff;
}

// A JIT stack serves one match at a time, so every thread that matches has its own.
class TJitMatchContext {
 public:
  // With a null callback, pcre2_jit_stack_assign makes every JIT match run with this context use
  // FStack.
  TJitMatchContext()
      : FContext(pcre2_match_context_create(nullptr)),
        FStack(pcre2_jit_stack_create(KJitStackStart, KJitStackMax, nullptr)) {
    if (!FContext || !FStack) throw TPatternError("cannot allocate a PCRE2 JIT match context");
    pcre2_jit_stack_assign(FContext.get(), nullptr, FStack.get());
  }
  pcre2_match_context* Get() const { return FContext.get(); }

 private:
  TMatchContext FContext;
  TJitStack FStack;
};

// thread_local creates the context on the first JIT search in each thread and frees it at thread
// exit, so threads never share a stack and need no lock.
pcre2_match_context* ThreadJitMatchContext() {
  thread_local TJitMatchContext context;
  return context.Get();
}

// Horspool search without ASCII case; ANeedle is in lower case.
bool ContainsAsciiCaseless(std::string_view AText, std::string_view ANeedle) {
  const std::size_t length = ANeedle.size();
  if (length == 0) return true;
  if (AText.size() < length) return false;
  std::array<std::size_t, 256> shift;
  shift.fill(length);
  // The last needle byte is left out, so every shift is at least 1. The text is looked up
  // unfolded, so each lower-case letter also sets its upper-case entry: for "abc", 'a' and 'A'
  // shift 2, 'b' and 'B' shift 1, every other byte 3.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const auto c = static_cast<unsigned char>(ANeedle[i]);
    shift[c] = length - 1 - i;
    if (c >= 'a' && c <= 'z') shift[c - ('a' - 'A')] = length - 1 - i;
  }
  const auto* text = reinterpret_cast<const unsigned char*>(AText.data());
  const auto* needle = reinterpret_cast<const unsigned char*>(ANeedle.data());
  // The window moves by the shift of the text byte under its last position; bytes are compared
  // from the end, folding the text side only.
  for (std::size_t pos = 0; pos + length <= AText.size(); pos += shift[text[pos + length - 1]]) {
    std::size_t i = length;
    while (i > 0 &&
           FoldAscii(static_cast<char>(text[pos + i - 1])) == static_cast<char>(needle[i - 1]))
      --i;
    if (i == 0) return true;
  }
  return false;
}

// Where the search after an empty match at APos starts: one whole character further, a CR LF
// pair counting as one, so that no search starts inside a character or a line break.
std::size_t StepOverCharacter(std::string_view AText, std::size_t APos) {
  // The text has passed the UTF-8 check and APos is a character start, so the lead byte gives the
  // length; for example 0xC3 steps 2 bytes. The min keeps the result within the text.
  if (AText[APos] == '\r' && APos + 1 < AText.size() && AText[APos + 1] == '\n') return APos + 2;
  const auto lead = static_cast<unsigned char>(AText[APos]);
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(APos + length, AText.size());
}

// ACount is pcre2_match's result, one more than the highest group that took part. Lower groups
// that did not take part stay empty: "(a)|(b)" matching "b" gives count 3 with group 1 "".
std::vector<std::string> GroupsOf(std::string_view AText, const PCRE2_SIZE* AOffsets, int ACount) {
  std::vector<std::string> groups(ACount);
  for (int i = 0; i < ACount; ++i) {
    const PCRE2_SIZE start = AOffsets[2 * i];
    if (start != PCRE2_UNSET) groups[i] = AText.substr(start, AOffsets[2 * i + 1] - start);
  }
  return groups;
}

}  // namespace

// Written once inside call_once and never changed afterwards; Jit is true only when
// pcre2_jit_compile succeeded.
struct TPattern::TCompiled {
  TCode Code;
  bool Jit = false;
  std::string Error;  // why the pattern does not compile; empty when Code is set
};

const std::string& TMatch::Group(int AIndex) const {
  if (AIndex < 0 || AIndex >= GroupCount()) {
    throw TPatternError(
        "group index out of range: group " + std::to_string(AIndex) + " of " +
        (Success() ? std::to_string(GroupCount()) + " groups" : std::string("a failed match")));
  }
  return FGroups[AIndex];
}

TPattern::TPattern(std::string APattern, TPatternOptions AOptions, std::string ARequiredText,
                   TPatternJit AJit)
    : FSource(std::move(APattern)),
      FOptions(AOptions),
      FRequiredText(std::move(ARequiredText)),
      FJit(AJit) {
  // Required text is folded to lower case here so ContainsAsciiCaseless can compare it against the
  // folded text.
  for (char& c : FRequiredText) {
    const auto byte = static_cast<unsigned char>(c);
    const auto folded = static_cast<unsigned char>(FoldAscii(c));
    if (byte >= 0x80 || folded == 'k' || folded == 's') {
      throw TPatternError("required text \"" + FRequiredText + "\" of pattern \"" + FSource +
                          "\" must be ASCII without k or s");
    }
    c = static_cast<char>(folded);
  }
  OptionSetOf(FOptions);  // an unknown option set fails here, not at first use
  // Compiling now makes a bad pattern of this kind throw from the constructor.
  if (FOptions == TPatternOptions::CaselessMultiLinePrecompiled) Compiled();
}

TPattern::~TPattern() = default;

// A failed compile still stores a TCompiled that holds Error, so every later call throws the same
// message. If the lambda itself throws, call_once stays unset and the next call tries again.
const TPattern::TCompiled& TPattern::Compiled() const {
  // Errors are kept rather than thrown inside call_once, so a bad pattern fails at every use.
  std::call_once(FOnce, [this] {
    auto compiled = std::make_unique<TCompiled>();
    TCompileContext context(pcre2_compile_context_create(nullptr));
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    if (context) {
      pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
      compiled->Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FSource.data()),
                                         FSource.size(), OptionSetOf(FOptions).Compile, &errorCode,
                                         &errorOffset, context.get()));
    }
    if (!context) {
      compiled->Error = "pattern \"" + FSource + "\": cannot allocate a PCRE2 compile context";
    } else if (!compiled->Code) {
      compiled->Error = "pattern \"" + FSource + "\" does not compile: " + Pcre2Message(errorCode) +
                        " at offset " + std::to_string(errorOffset);
    } else if (FJit == TPatternJit::Auto && !JitSwitchedOffForProcess()) {
      // Failing to JIT-compile is not an error: Jit stays false and every search uses the
      // interpreter.
      compiled->Jit = pcre2_jit_compile(compiled->Code.get(), PCRE2_JIT_COMPLETE) == 0;
    }
    FCompiled = std::move(compiled);
  });
  if (!FCompiled->Error.empty()) throw TPatternError(FCompiled->Error);
  return *FCompiled;
}

bool TPattern::UsesJit() const {
  return Compiled().Jit;
}

// Calls AVisit(offsets, group count) for every match, left to right, without overlap.
template <typename TVisit>
void TPattern::ForEachMatch(std::string_view AText, bool AFirstOnly, TVisit AVisit) const {
  // This runs before Compiled() and before the UTF-8 check. Empty text, or text lacking the
  // required text, therefore yields no matches without compiling the pattern, so a bad pattern or
  // invalid UTF-8 throws nothing here.
  if (AText.empty() || !ContainsAsciiCaseless(AText, FRequiredText)) return;
  const TCompiled& compiled = Compiled();
  // One check covers the whole text, which lets every pcre2_match below pass PCRE2_NO_UTF_CHECK.
  if (const std::size_t invalid = FindInvalidUtf8(AText); invalid != std::string_view::npos) {
    throw TPatternError("pattern \"" + FSource +
                        "\" was given text that is not valid UTF-8 (at byte " +
                        std::to_string(invalid) + ")");
  }
  // Match data is sized from the pattern's group count and made for each call, so concurrent
  // searches with one TPattern never share it.
  TMatchData data(pcre2_match_data_create_from_pattern(compiled.Code.get(), nullptr));
  if (!data) throw TPatternError("cannot allocate PCRE2 match data for \"" + FSource + "\"");
  pcre2_match_context* context = compiled.Jit ? ThreadJitMatchContext() : nullptr;
  const std::uint32_t options = OptionSetOf(FOptions).Match | PCRE2_NO_UTF_CHECK;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(AText.data());

  std::size_t start = 0;
  // Using <= rather than < allows an empty match at the very end of the text.
  while (start <= AText.size()) {
    int result = pcre2_match(compiled.Code.get(), subject, AText.size(), start, options, data.get(),
                             context);
    // The interpreter keeps its backtracking on the heap; rerunning the search there keeps the
    // results the same as without the JIT.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
      result = pcre2_match(compiled.Code.get(), subject, AText.size(), start,
                           options | PCRE2_NO_JIT, data.get(), nullptr);
    }
    if (result == PCRE2_ERROR_NOMATCH) return;
    if (result < 0) {
      throw TPatternError("pattern \"" + FSource + "\" failed on a text of " +
                          std::to_string(AText.size()) + " bytes from byte " +
                          std::to_string(start) + ": " + Pcre2Message(result));
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    AVisit(offsets, result);
    if (AFirstOnly) return;
    // A nonempty match that ends past start moves start to its end. Otherwise the search steps one
    // character from the later of end and start, or stops at the text's end. For "x*" on "ab" this
    // gives empty matches at 0, 1 and 2, then stops.
    const PCRE2_SIZE end = offsets[1];
    if (end > offsets[0] && end > start) {
      start = end;
    } else if (std::max<std::size_t>(end, start) >= AText.size()) {
      return;
    } else {
      start = StepOverCharacter(AText, std::max<std::size_t>(end, start));
    }
  }
}

TMatch TPattern::Match(std::string_view AText) const {
  TMatch match;
  ForEachMatch(AText, true, [&](const PCRE2_SIZE* AOffsets, int ACount) {
    match = TMatch(GroupsOf(AText, AOffsets, ACount));
  });
  return match;
}

std::vector<TMatch> TPattern::Matches(std::string_view AText) const {
  std::vector<TMatch> matches;
  ForEachMatch(AText, false, [&](const PCRE2_SIZE* AOffsets, int ACount) {
    matches.emplace_back(GroupsOf(AText, AOffsets, ACount));
  });
  return matches;
}

// Copies the text between matches; copied only moves forward, so a match starting before it
// appends nothing. Text with no match comes back unchanged.
std::string TPattern::ReplaceAll(std::string_view AText) const {
  std::string text;
  std::size_t copied = 0;
  ForEachMatch(AText, false, [&](const PCRE2_SIZE* AOffsets, int) {
    if (AOffsets[0] > copied) text.append(AText.substr(copied, AOffsets[0] - copied));
    copied = std::max<std::size_t>(copied, AOffsets[1]);
  });
  text.append(AText.substr(copied));
  return text;
}

}  // namespace mirebay
