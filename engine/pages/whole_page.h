#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

// Throws ExportError (FailureKind::IncompletePage) unless text is a whole page: one that ends
// with its frame, the "</html>" of its document. An answer cut short (a server's fatal error in
// the middle of a page, a connection closed early), an empty answer, or one that is no web page
// at all must never pass as a page that shows fewer items. pageUrl names the page.
void requireWholePage(const std::string& pageUrl, std::string_view text);

// Throws ExportError (FailureKind::SignedOut) unless the first album list page is the album
// list: it shows album links or at least a link to the album list itself. What a site answers
// when the session has expired, without a password field, must not pass for a member without
// albums.
void requireAlbumList(const std::string& pageUrl, const std::string& text,
                      const std::vector<std::string>& albumLinks);

}  // namespace mirebay
