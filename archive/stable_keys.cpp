#include "archive/stable_keys.h"

#include <cstdint>
#include <cstdio>

namespace mirebay {

std::string StableKeys::next(const RecordedDate& date, std::string_view texts) {
  char key[32];
  if (const std::optional<DateTime>& local = date.local) {
    std::snprintf(key, sizeof key, "%04d%02d%02d-%02d%02d", local->year, local->month, local->day,
                  local->hour, local->minute);
  } else {
    // FNV-1a: the same texts give the same key on every machine and every build.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : texts) hash = (hash ^ c) * 16777619u;
    std::snprintf(key, sizeof key, "x%08x", static_cast<unsigned>(hash));
  }
  const int uses = ++m_uses[key];
  return uses == 1 ? std::string(key) : std::string(key) + "_" + std::to_string(uses);
}

}  // namespace mirebay
