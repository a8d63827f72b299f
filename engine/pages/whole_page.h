#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// Throws ExportError (FailureKind::IncompletePage) unless text is a whole page: one that ends
// with its frame, the "</html>" of its document. An answer cut short (a server's fatal error in
// the middle of a page, a connection closed early), an empty answer, or one that is no web page
// at all must never pass as a page that shows fewer items. pageUrl names the page.
void requireWholePage(const std::string& pageUrl, std::string_view text);

}  // namespace mirebay
