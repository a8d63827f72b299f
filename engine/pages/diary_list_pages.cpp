/*
 * Reads the month links on the diary list page and the edit links on a month's page, each made
 * absolute against the page URL. It also checks that the diary list page really is the diary list.
 */
#include "pages/diary_list_pages.h"

#include "pages/page_fields.h"
#include "pages/page_markup.h"

namespace mirebay {

std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text) {
  const PageMarkup page(text);
  std::vector<std::string> links;
  bool inListItem = false;
  for (std::size_t tag = 0; tag < page.size(); ++tag) {
    if (page.isStart(tag, "li")) inListItem = true;
    // Clearing the flag at "</li>", "</ul>" or "</ol>" means a link that follows a closed list is
    // not taken as a month link.
    if (page.isEnd(tag, "li") || page.isEnd(tag, "ul") || page.isEnd(tag, "ol")) inListItem = false;
    // A month's link is a list item's link whose text ends with "月の一覧".
    if (!inListItem || !page.isStart(tag, "a")) continue;
    const std::optional<std::string_view> href = page.attribute(tag, "href");
    if (href && page.shownText(tag, page.elementEnd(tag)).ends_with("月の一覧"))
      links.push_back(linkFrom(pageUrl, *href));
  }
  return links;
}

void requireDiaryList(const std::string& pageUrl, const std::string& text,
                      const std::vector<std::string>& monthLinks) {
  // These are the page's four descriptive strings for requireListPage. An empty month link list
  // alone does not decide the check.
  requireListPage(
      {"diary list page", "the diary list", "a month link (\"…月の一覧\")", "page_fh_diary_list"},
      pageUrl, text, !monthLinks.empty());
}

std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text) {
  // Edit links are picked by the label "編集" that linksShowing is given.
  return linksShowing(PageMarkup(text), pageUrl, "編集");
}

}  // namespace mirebay
