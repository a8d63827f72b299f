#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// What an answer to an image request holds in place of the image when it is plainly a page,
// as a phrase for a message ("an HTML page", "an empty answer", "text"); "" when it may be the
// image. Told from the Content-Type and the body's first bytes alone, so the body can go to disk
// as it comes. Image hosts send images as application/octet-stream, under another image's type,
// or as text/html from a script that set no type; so a body that begins with an image format's
// signature or holds binary bytes is kept whatever its type. A body whose first element is an
// HTML one is a page whatever its type; under an HTML type, so is any other text but an SVG
// image.
std::string pageInPlaceOfImage(std::string_view contentType, std::string_view head);

}  // namespace mirebay
