#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "model/export_error.h"

namespace mirebay::test {

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// How often part stands in text, not overlapping.
inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
    ++count;
  return count;
}

// The message of the ExportError that action raises; "" (and a failure) when it raises none.
template <typename Action>
std::string errorOf(Action action) {
  try {
    action();
  } catch (const ExportError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no ExportError";
  return {};
}

// The ExportError that action raises, with its kind and asked wait; an empty one (and a failure)
// when it raises none.
template <typename Action>
ExportError failureOf(Action action) {
  try {
    action();
  } catch (const ExportError& error) {
    return error;
  }
  ADD_FAILURE() << "no ExportError";
  return ExportError("");
}

// Sets the process's time zone and puts the previous one back when it goes.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = getenv("TZ")) m_saved = previous;
    use(zone);
  }
  ~ScopedTimeZone() {
    if (m_saved)
      setenv("TZ", m_saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  static void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> m_saved;
};

}  // namespace mirebay::test
