#include "text/regex_code.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>

#include "text/pattern_error.h"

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
using CompileContext = std::unique_ptr<pcre2_compile_context, CompileContextDeleter>;
using MatchContext = std::unique_ptr<pcre2_match_context, MatchContextDeleter>;
using JitStack = std::unique_ptr<pcre2_jit_stack, JitStackDeleter>;

// The JIT keeps its backtracking frames on this stack (reserved, committed as it grows): a
// repeated group over a megabyte page takes up to 64 bytes a character.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 64 * 1024 * 1024;

// A JIT stack of its own, for a search that outgrows the 32 KiB the JIT takes on the machine
// stack when given none. It serves one match at a time.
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

}  // namespace

std::string pcre2Message(int errorCode) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(errorCode, buffer.data(), buffer.size());
  if (length < 0) return "PCRE2 error " + std::to_string(errorCode);
  return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

struct RegexCode::Code {
  std::unique_ptr<pcre2_code, CodeDeleter> code;
};

struct RegexCode::Scratch::Data {
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> matchData;
  // Made when a JIT search of this scratch first outgrows the machine stack, and kept for the
  // rest of its searches. Owned here rather than per thread, so that no build depends on the
  // order in which a thread's objects are destroyed as it ends.
  std::unique_ptr<JitMatchContext> jitContext;
};

RegexCode::Scratch::Scratch(const RegexCode& code) : m_data(std::make_unique<Data>()) {
  m_data->matchData.reset(pcre2_match_data_create_from_pattern(code.m_code->code.get(), nullptr));
  if (!m_data->matchData) throw PatternError("cannot allocate PCRE2 match data");
}

RegexCode::Scratch::~Scratch() = default;

RegexCode::RegexCode(std::string_view source, std::uint32_t compileOptions, bool jit)
    : m_code(std::make_unique<Code>()) {
  CompileContext context(pcre2_compile_context_create(nullptr));
  if (!context) {
    m_compileError =
        "pattern \"" + std::string(source) + "\": cannot allocate a PCRE2 compile context";
    return;
  }
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  m_code->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   compileOptions, &errorCode, &errorOffset, context.get()));
  if (!m_code->code) {
    m_compileError = "pattern \"" + std::string(source) +
                     "\" does not compile: " + pcre2Message(errorCode) + " at offset " +
                     std::to_string(errorOffset);
    return;
  }
  m_jit = jit && pcre2_jit_compile(m_code->code.get(), PCRE2_JIT_COMPLETE) == 0;
}

RegexCode::~RegexCode() = default;

RegexCode::Found RegexCode::search(std::string_view text, std::size_t start,
                                   std::uint32_t matchOptions, bool anchored, Scratch& scratch,
                                   std::string_view where) const {
  const std::uint32_t options =
      matchOptions | PCRE2_NO_UTF_CHECK | (anchored ? PCRE2_ANCHORED : 0u);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  pcre2_match_data* data = scratch.m_data->matchData.get();
  std::unique_ptr<JitMatchContext>& jitContext = scratch.m_data->jitContext;
  const auto match = [&](std::uint32_t extra, pcre2_match_context* context) {
    return pcre2_match(m_code->code.get(), subject, text.size(), start, options | extra, data,
                       context);
  };
  // Most searches fit in the JIT's 32 KiB on the machine stack and need no allocation.
  int result = match(0, jitContext ? jitContext->get() : nullptr);
  if (result == PCRE2_ERROR_JIT_STACKLIMIT && !jitContext) {
    jitContext = std::make_unique<JitMatchContext>();
    result = match(0, jitContext->get());
  }
  // The interpreter keeps its backtracking on the heap; rerunning the search there keeps the
  // results the same as without the JIT.
  if (result == PCRE2_ERROR_JIT_STACKLIMIT) result = match(PCRE2_NO_JIT, nullptr);
  if (result == PCRE2_ERROR_NOMATCH) return {};
  if (result < 0) {
    throw PatternError(std::string(where) + ": the search stopped at byte " +
                       std::to_string(start) + " of " + std::to_string(text.size()) + ": " +
                       pcre2Message(result));
  }
  return {result, pcre2_get_ovector_pointer(data)};
}

}  // namespace mirebay
