/*
 * Checks a fetched answer before it is read. It passes when "</html" stands anywhere in it, ASCII
 * case ignored. Otherwise it throws an incomplete-page failure whose message tells an empty answer
 * from one cut short.
 */
#include "pages/whole_page.h"

#include "model/export_error.h"
#include "pages/page_fields.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

// Whether "</html" stands in text, looked for from the end, where a whole page has it.
bool holdsDocumentEnd(std::string_view text) {
  constexpr std::string_view kEnd = "</html";
  // at marks where a candidate ends, so the loop stops at kEnd.size() and a text shorter than six
  // bytes is never entered.
  for (std::size_t at = text.size(); at >= kEnd.size(); --at)
    if (text[at - kEnd.size()] == '<' &&
        equalsAsciiCaseless(text.substr(at - kEnd.size(), kEnd.size()), kEnd))
      return true;
  return false;
}

}  // namespace

void requireWholePage(const std::string& pageUrl, std::string_view text) {
  if (holdsDocumentEnd(text)) return;
  std::string message = pageName("page", pageUrl);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    message += " came back empty";
  else
    message +=
        " is not a whole page: it does not end with the page's \"</html>\" (cut short by the "
        "server, or not a page of the site)";
  throw ExportError(message, FailureKind::IncompletePage);
}

}  // namespace mirebay
