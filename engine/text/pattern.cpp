#include "text/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/ascii.h"
#include "text/utf8.h"

namespace mirebay {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackDeleter {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;
using CompileContext = std::unique_ptr<pcre2_compile_context, CompileContextDeleter>;
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;
using MatchContext = std::unique_ptr<pcre2_match_context, MatchContextDeleter>;
using JitStack = std::unique_ptr<pcre2_jit_stack, JitStackDeleter>;

// The JIT keeps its backtracking frames on this stack (reserved, committed as it grows): a
// repeated group over a megabyte page takes up to 64 bytes a character.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 64 * 1024 * 1024;

struct OptionSet {
  std::uint32_t compile;
  std::uint32_t match;
};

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
  throw PatternError("unknown pattern option set " + std::to_string(static_cast<int>(options)));
}

std::string pcre2Message(int errorCode) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(errorCode, buffer.data(), buffer.size());
  if (length < 0) return "PCRE2 error " + std::to_string(errorCode);
  return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

bool jitSwitchedOffForProcess() {
  static const bool switchedOff = [] {
    const char* value = std::getenv("MIREBAY_PCRE2_NO_JIT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return switchedOff;
}

// A JIT stack serves one match at a time, so every thread that matches has its own.
class JitMatchContext {
 public:
  JitMatchContext()
      : m_context(pcre2_match_context_create(nullptr)),
        m_stack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
    if (!m_context || !m_stack) throw PatternError("cannot allocate a PCRE2 JIT match context");
    pcre2_jit_stack_assign(m_context.get(), nullptr, m_stack.get());
  }
  pcre2_match_context* get() const { return m_context.get(); }

 private:
  MatchContext m_context;
  JitStack m_stack;
};

pcre2_match_context* threadJitMatchContext() {
  thread_local JitMatchContext context;
  return context.get();
}

// Horspool search without ASCII case; lowerNeedle is in lower case.
bool containsAsciiCaseless(std::string_view haystack, std::string_view lowerNeedle) {
  const std::size_t length = lowerNeedle.size();
  if (length == 0) return true;
  if (haystack.size() < length) return false;
  std::array<std::size_t, 256> shift;
  shift.fill(length);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const auto c = static_cast<unsigned char>(lowerNeedle[i]);
    shift[c] = length - 1 - i;
    if (c >= 'a' && c <= 'z') shift[c - ('a' - 'A')] = length - 1 - i;
  }
  const auto* text = reinterpret_cast<const unsigned char*>(haystack.data());
  const auto* needle = reinterpret_cast<const unsigned char*>(lowerNeedle.data());
  for (std::size_t pos = 0; pos + length <= haystack.size(); pos += shift[text[pos + length - 1]]) {
    std::size_t i = length;
    while (i > 0 &&
           foldAscii(static_cast<char>(text[pos + i - 1])) == static_cast<char>(needle[i - 1]))
      --i;
    if (i == 0) return true;
  }
  return false;
}

// Where the search after an empty match at pos starts: one whole character further, a CR LF
// pair counting as one, so that no search starts inside a character or a line break.
std::size_t stepOverCharacter(std::string_view text, std::size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(pos + length, text.size());
}

std::vector<std::string> groupsOf(std::string_view text, const PCRE2_SIZE* offsets, int count) {
  std::vector<std::string> groups(count);
  for (int i = 0; i < count; ++i) {
    const PCRE2_SIZE start = offsets[2 * i];
    if (start != PCRE2_UNSET) groups[i] = text.substr(start, offsets[2 * i + 1] - start);
  }
  return groups;
}

}  // namespace

struct Pattern::Compiled {
  Code code;
  bool jit = false;
  std::string error;  // why the pattern does not compile; empty when Code is set
};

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
  for (char& c : m_requiredText) {
    const auto byte = static_cast<unsigned char>(c);
    const auto folded = static_cast<unsigned char>(foldAscii(c));
    if (byte >= 0x80 || folded == 'k' || folded == 's') {
      throw PatternError("required text \"" + m_requiredText + "\" of pattern \"" + m_source +
                         "\" must be ASCII without k or s");
    }
    c = static_cast<char>(folded);
  }
  optionSetOf(m_options);  // an unknown option set fails here, not at first use
  if (m_options == PatternOptions::CaselessMultiLinePrecompiled) compiled();
}

Pattern::~Pattern() = default;

const Pattern::Compiled& Pattern::compiled() const {
  // Errors are kept rather than thrown inside call_once, so a bad pattern fails at every use.
  std::call_once(m_once, [this] {
    auto compiled = std::make_unique<Compiled>();
    CompileContext context(pcre2_compile_context_create(nullptr));
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    if (context) {
      pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
      compiled->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_source.data()),
                                         m_source.size(), optionSetOf(m_options).compile,
                                         &errorCode, &errorOffset, context.get()));
    }
    if (!context) {
      compiled->error = "pattern \"" + m_source + "\": cannot allocate a PCRE2 compile context";
    } else if (!compiled->code) {
      compiled->error = "pattern \"" + m_source +
                        "\" does not compile: " + pcre2Message(errorCode) + " at offset " +
                        std::to_string(errorOffset);
    } else if (m_jit == PatternJit::Auto && !jitSwitchedOffForProcess()) {
      compiled->jit = pcre2_jit_compile(compiled->code.get(), PCRE2_JIT_COMPLETE) == 0;
    }
    m_compiled = std::move(compiled);
  });
  if (!m_compiled->error.empty()) throw PatternError(m_compiled->error);
  return *m_compiled;
}

bool Pattern::usesJit() const {
  return compiled().jit;
}

// Calls visit(offsets, group count) for every match, left to right, without overlap.
template <typename Visit>
void Pattern::forEachMatch(std::string_view text, bool firstOnly, Visit visit) const {
  if (text.empty() || !containsAsciiCaseless(text, m_requiredText)) return;
  const Compiled& program = compiled();
  if (const std::size_t invalid = findInvalidUtf8(text); invalid != std::string_view::npos) {
    throw PatternError("pattern \"" + m_source +
                       "\" was given text that is not valid UTF-8 (at byte " +
                       std::to_string(invalid) + ")");
  }
  MatchData data(pcre2_match_data_create_from_pattern(program.code.get(), nullptr));
  if (!data) throw PatternError("cannot allocate PCRE2 match data for \"" + m_source + "\"");
  pcre2_match_context* context = program.jit ? threadJitMatchContext() : nullptr;
  const std::uint32_t options = optionSetOf(m_options).match | PCRE2_NO_UTF_CHECK;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());

  std::size_t start = 0;
  while (start <= text.size()) {
    int result =
        pcre2_match(program.code.get(), subject, text.size(), start, options, data.get(), context);
    // The interpreter keeps its backtracking on the heap; rerunning the search there keeps the
    // results the same as without the JIT.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
      result = pcre2_match(program.code.get(), subject, text.size(), start, options | PCRE2_NO_JIT,
                           data.get(), nullptr);
    }
    if (result == PCRE2_ERROR_NOMATCH) return;
    if (result < 0) {
      throw PatternError("pattern \"" + m_source + "\" failed on a text of " +
                         std::to_string(text.size()) + " bytes from byte " + std::to_string(start) +
                         ": " + pcre2Message(result));
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    visit(offsets, result);
    if (firstOnly) return;
    const PCRE2_SIZE end = offsets[1];
    if (end > offsets[0] && end > start) {
      start = end;
    } else if (std::max<std::size_t>(end, start) >= text.size()) {
      return;
    } else {
      start = stepOverCharacter(text, std::max<std::size_t>(end, start));
    }
  }
}

Match Pattern::match(std::string_view text) const {
  Match match;
  forEachMatch(text, true, [&](const PCRE2_SIZE* offsets, int count) {
    match = Match(groupsOf(text, offsets, count));
  });
  return match;
}

std::vector<Match> Pattern::matches(std::string_view text) const {
  std::vector<Match> matches;
  forEachMatch(text, false, [&](const PCRE2_SIZE* offsets, int count) {
    matches.emplace_back(groupsOf(text, offsets, count));
  });
  return matches;
}

std::string Pattern::replaceAll(std::string_view text) const {
  std::string result;
  std::size_t copied = 0;
  forEachMatch(text, false, [&](const PCRE2_SIZE* offsets, int) {
    if (offsets[0] > copied) result.append(text.substr(copied, offsets[0] - copied));
    copied = std::max<std::size_t>(copied, offsets[1]);
  });
  result.append(text.substr(copied));
  return result;
}

}  // namespace mirebay
