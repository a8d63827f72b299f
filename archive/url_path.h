#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// One path segment for a relative href or src: every byte but the URL's unreserved characters is
// percent-encoded, so names with spaces, '#', '?', '%', '/' or non-ASCII text link to the file
// that holds exactly that name.
std::string encodePathSegment(std::string_view name);

}  // namespace mirebay
