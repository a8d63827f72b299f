#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page_fields.h"

namespace mirebay {

// What one page of a paged list showed: one text per item that tells it from the others (a
// link, or a comment's or picture's fields).
using ShownItems = std::vector<std::string>;

// Reads the pages first, first + 1, ... of one paged list (month pages, comment pages, album list
// pages, picture pages) until a page shows no item, as the site's pager ends. pageUrl(n) is
// page n's address, fetchPage reads it, readPage takes what it shows. The page that ends the list
// must still be a page of the signed-in site (requireListPage): a session that expired mid-list
// answers with a page of another kind that shows nothing either, and the rest of the list must
// not go missing in silence. A page whose items were all shown by earlier pages of the list (the
// same page again, a pager that wraps round or ignores the page number) is a pager that never
// ends: the run stops there, naming the page, rather than read on forever or keep copies; so does
// a list longer than any member's. shownBefore: what the pages before first showed.
void pageThrough(
    const SiteList& list, int first, const std::function<std::string(int)>& pageUrl,
    const std::function<std::string(const std::string& url)>& fetchPage,
    const std::function<ShownItems(const std::string& url, const std::string& text)>& readPage,
    const ShownItems& shownBefore = {});

}  // namespace mirebay
