#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

// What one page of a paged list showed: one text per item that tells it from the others (a
// link, or a comment's or picture's fields).
using ShownItems = std::vector<std::string>;

// Reads the pages first, first + 1, ... of one paged list (month pages, comment pages, album list
// pages, picture pages) until a page shows no item, as the site's pager ends. pageUrl(n) is
// page n's address, readPage reads it. A page whose items were all shown by earlier pages of the
// list (the same page again, a pager that wraps round or ignores the page number) is a pager
// that never ends: the run stops there, naming the page, rather than read on forever or keep
// copies; so does a list longer than any member's. shownBefore: what the pages before first
// showed.
void pageThrough(int first, std::string_view pageKind,
                 const std::function<std::string(int)>& pageUrl,
                 const std::function<ShownItems(const std::string& url)>& readPage,
                 const ShownItems& shownBefore = {});

}  // namespace mirebay
