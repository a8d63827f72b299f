#pragma once

#include <chrono>
#include <string>

#include "model/date_time.h"

namespace mirebay {

// The local zone's offset from UTC at a local date-time, in whole minutes cut toward zero (local
// mean times have seconds in theirs). A time repeated when daylight saving ends takes the
// standard offset; a time skipped when it begins takes the offset in force just before the skip.
// Throws ExportError for a value that is no valid date-time (one built field by field).
std::chrono::minutes localUtcOffset(const DateTime& value);

// The value as formatDateTime writes it, with the local zone's offset at that time.
std::string formatLocalDateTime(const DateTime& value);

// The local date and time now, "yyyymmdd_hhnnss".
std::string makeStamp();

}  // namespace mirebay
