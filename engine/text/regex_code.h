#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mirebay {

// One compiled PCRE2 regular expression (UTF-8 mode, any Unicode line break as newline), run on
// the JIT when asked and the library can. A search that outgrows the JIT's stack is rerun in the
// interpreter, so the results never depend on the JIT.
class RegexCode {
 public:
  // The PCRE2 match data of one search at a time, reused across the calls of one search, and the
  // JIT stack of a search that outgrows the machine stack; freed with the scratch, on the
  // thread that searched.
  class Scratch {
   public:
    explicit Scratch(const RegexCode& code);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

   private:
    friend class RegexCode;
    struct Data;
    std::unique_ptr<Data> m_data;
  };

  // What a search found: count is 0 for no match, else the number of groups set (group 0
  // included); offsets holds a start and an end per group, npos for a group that took no part.
  struct Found {
    int count = 0;
    const std::size_t* offsets = nullptr;
  };

  // An expression that does not compile is kept with its error (compileError), so that a caller
  // can report it at every use.
  RegexCode(std::string_view source, std::uint32_t compileOptions, bool jit);
  ~RegexCode();
  RegexCode(const RegexCode&) = delete;
  RegexCode& operator=(const RegexCode&) = delete;

  bool usesJit() const { return m_jit; }
  // Why the expression does not compile, naming it (a fault of the program); empty when it does.
  const std::string& compileError() const { return m_compileError; }

  // The first match at or after start (exactly at start when anchored). The text must be valid
  // UTF-8; it is not checked again. An engine limit throws PatternError naming where (the text
  // searched), never the expression.
  Found search(std::string_view text, std::size_t start, std::uint32_t matchOptions, bool anchored,
               Scratch& scratch, std::string_view where) const;

 private:
  struct Code;
  std::unique_ptr<Code> m_code;
  bool m_jit = false;
  std::string m_compileError;
};

// The PCRE2 library's text for an error code.
std::string pcre2Message(int errorCode);

}  // namespace mirebay
