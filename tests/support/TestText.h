#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "ExportError.h"

namespace mirebay::test {

inline bool Contains(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

// How often APart stands in AText, not overlapping.
inline std::size_t CountOf(const std::string& AText, const std::string& APart) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = AText.find(APart, at)) != std::string::npos; at += APart.size())
    ++count;
  return count;
}

// The message of the TExportError that AAction raises; "" (and a failure) when it raises none.
template <typename TAction>
std::string ErrorOf(TAction AAction) {
  try {
    AAction();
  } catch (const TExportError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no TExportError";
  return {};
}

// Sets the process's time zone and puts the previous one back when it goes.
class TScopedTimeZone {
 public:
  explicit TScopedTimeZone(const char* AZone) {
    if (const char* zone = getenv("TZ")) FSaved = zone;
    Use(AZone);
  }
  ~TScopedTimeZone() {
    if (FSaved)
      setenv("TZ", FSaved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TScopedTimeZone(const TScopedTimeZone&) = delete;
  TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;

  static void Use(const char* AZone) {
    setenv("TZ", AZone, 1);
    tzset();
  }

 private:
  std::optional<std::string> FSaved;
};

}  // namespace mirebay::test
