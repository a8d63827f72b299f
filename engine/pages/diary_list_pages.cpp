#include "pages/diary_list_pages.h"

#include "pages/page_fields.h"
#include "text/pattern.h"

namespace mirebay {

std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text) {
  static const Pattern monthLink(R"re(<li><a href="(.*?)">.*?月の一覧</a></li>)re",
                                 PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(monthLink, pageUrl, text, pageName("diary list page", pageUrl));
}

std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text,
                                        const std::string& shownUrl) {
  static const Pattern editLink(R"re(<a href="(.*?)">編集</a>)re",
                                PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(editLink, pageUrl, text,
                      pageName("month page", shownUrl.empty() ? pageUrl : shownUrl));
}

}  // namespace mirebay
