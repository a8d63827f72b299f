#pragma once

#include <string_view>

namespace mirebay {

// Whether every date-time in an object written earlier (an entry or an album) is written the
// same way now. Their zone designators follow the machine's time zone, which may have changed
// since, and then the object must be written anew.
bool datesWrittenAlike(std::string_view objectBytes);

}  // namespace mirebay
