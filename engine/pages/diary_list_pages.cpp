#include "pages/diary_list_pages.h"

#include "pages/page_fields.h"
#include "text/pattern.h"

namespace mirebay {

std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text) {
  static const Pattern monthLink(R"re(<li><a href="(.*?)">.*?月の一覧</a></li>)re",
                                 PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(monthLink, pageUrl, text);
}

std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text) {
  static const Pattern editLink(R"re(<a href="(.*?)">編集</a>)re",
                                PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(editLink, pageUrl, text);
}

}  // namespace mirebay
