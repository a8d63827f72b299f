#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// Turns a site text (page source: markup and character references) into HTML that is safe to
// put inside an element. Kept: line breaks (<br> and raw line breaks), b, strong, i, em, u and s
// without attributes, and <a> whose href is http or https, given rel="noopener noreferrer".
// Links without such an href lose their tags but keep their text; every other tag is shown as
// text. References are decoded once and everything is re-escaped, so "&lt;b&gt;" shows "<b>".
// Elements left open are closed at the end, so the text cannot reach past its own element.
std::string sanitizeMarkup(std::string_view raw);

}  // namespace mirebay
