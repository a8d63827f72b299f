#include "pages/diary_list_pages.h"

#include "model/export_error.h"
#include "pages/page_fields.h"
#include "text/pattern.h"

namespace mirebay {

std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text) {
  static const Pattern monthLink(R"re(<li><a href="(.*?)">.*?月の一覧</a></li>)re",
                                 PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(monthLink, pageUrl, text, pageName("diary list page", pageUrl));
}

void requireDiaryList(const std::string& pageUrl, const std::string& text,
                      const std::vector<std::string>& monthLinks) {
  if (!monthLinks.empty() || linksToAction(text, "page_fh_diary_list")) return;
  throw ExportError(pageName("diary list page", pageUrl) +
                        " is not the diary list: it holds neither a month link (\"…月の一覧\") nor "
                        "a link to the diary list (a=page_fh_diary_list). The site answered with "
                        "a page of another kind, such as a sign-in step: sign in again",
                    FailureKind::SignedOut);
}

std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text,
                                        const std::string& shownUrl) {
  static const Pattern editLink(R"re(<a href="(.*?)">編集</a>)re",
                                PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(editLink, pageUrl, text,
                      pageName("month page", shownUrl.empty() ? pageUrl : shownUrl));
}

}  // namespace mirebay
