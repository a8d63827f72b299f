#pragma once

#include <optional>
#include <string_view>

#include "model/date_time.h"

namespace mirebay {

// The local date-time a document's date text names: "yyyy-mm-ddThh:nn" at its start, as the
// writer writes it, whatever follows (the seconds and the zone designator, which the site's
// local time never had). Nothing when the text names no valid date-time. The one reading of a
// written date.
std::optional<DateTime> parseRecordedDate(std::string_view text);

// Whether every date-time in an object written earlier (an entry or an album) is written the
// same way now. Their zone designators follow the machine's time zone, which may have changed
// since, and then the object must be written anew.
bool datesWrittenAlike(std::string_view objectBytes);

}  // namespace mirebay
