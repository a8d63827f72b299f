#include "document/recorded_dates.h"

#include <string>

#include "io/local_time.h"
#include "model/date_time.h"

namespace mirebay {

bool datesWrittenAlike(std::string_view objectBytes) {
  // Every quotation mark inside a string is escaped, so only a real key matches this.
  constexpr std::string_view key = "\"created_at\": \"";
  for (std::size_t at = objectBytes.find(key); at != std::string_view::npos;
       at = objectBytes.find(key, at)) {
    at += key.size();
    const std::size_t end = objectBytes.find('"', at);
    if (end == std::string_view::npos) return false;
    // "yyyy-mm-ddThh:nn:00.000" and the designator.
    const std::string_view text = objectBytes.substr(at, end - at);
    if (text.size() < 24) return false;
    const DateTime date = makeDateTime(text.substr(0, 4), text.substr(5, 2), text.substr(8, 2),
                                       text.substr(11, 2), text.substr(14, 2), "journal");
    if (formatLocalDateTime(date) != text) return false;
  }
  return true;
}

}  // namespace mirebay
