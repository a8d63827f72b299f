#include "pages/diary_pages.h"

#include <algorithm>
#include <string_view>

#include "model/links.h"
#include "model/records.h"
#include "pages/page_fields.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kEditPage = "diary edit page";
constexpr std::string_view kViewPage = "diary view page";
constexpr std::string_view kCommentPage = "diary comment page";

Visibility diaryPublicFlag(std::string_view value) {
  if (equalsAsciiCaseless(value, "public")) return Visibility::Public;
  if (equalsAsciiCaseless(value, "friend")) return Visibility::Friend;
  return Visibility::Private;
}

// The head of a comment block, as the comment pattern begins.
constexpr std::string_view kCommentHeader =
    R"re(<dl>\n<dt>(\d+)年<br />(\d+)月(\d+)日<br />(\d+):(\d+)<br />)re";

}  // namespace

const Pattern& diaryCommentPattern() {
  static const Pattern comment(
      std::string(kCommentHeader) +
          R"re(.*?</dt>\n<dd>\n<div class="title">\n<p class="heading">.*?\n.*?<a.*?>(.*?)</a>.*?\n</p>\n</div>\n<div class="body">\n(<ul class="photo">.*?</ul>\n)?<p class="text">(.*?)</p>)re",
      PatternOptions::CaselessDotAll);
  return comment;
}

void parseDiaryEdit(const std::string& editUrl, const std::string& text, DiaryEntry& data) {
  static const Pattern subjectPattern(R"re(<input.*?name="subject" value="(.*?)".*?>)re",
                                      PatternOptions::CaselessMultiLine);
  static const Pattern textPattern(
      R"re(<textarea.*?id="mce_editor_textarea".*?>(.*?)</textarea>)re",
      PatternOptions::CaselessDotAll);
  // The required text spares a long single-line page without image links the backtracking from
  // every "<a".
  static const Pattern imageLinkPattern(R"re(<a.*?href="(.*?filename=.*?)".*?>)re",
                                        PatternOptions::CaselessMultiLine, "filename=");
  static const Pattern categoryPattern(R"re(<input.*?id="category".*?value="(.*?)".*?>)re",
                                       PatternOptions::CaselessMultiLine);
  static const Pattern visibilityPattern(
      R"re(<input.*?type="radio".*?value="(.*?)".*?checked="checked".*?>)re",
      PatternOptions::CaselessMultiLine);

  const std::string where = pageName(kEditPage, editUrl);
  // The patterns of single-line fields are searched only on the lines that can hold a match.
  const Match subject = firstMatchOnLines(subjectPattern, text, "<input", where);
  data.subject = requireField(subject, editUrl, kEditPage, "subject",
                              R"re(<input … name="subject" value="…">)re")
                     .group(1);

  const Match bodyMatch = textPattern.match(text, where);
  data.body = requireField(bodyMatch, editUrl, kEditPage, "body",
                           R"re(<textarea … id="mce_editor_textarea" …>…</textarea>)re")
                  .group(1);

  data.images.clear();
  for (const Match& link : matchesOnLines(imageLinkPattern, text, "filename=", where))
    data.images.push_back(resolveUrl(editUrl, unescapeAmp(link.group(1))));

  const Match category = firstMatchOnLines(categoryPattern, text, "<input", where);
  data.category = requireField(category, editUrl, kEditPage, "category",
                               R"re(<input … id="category" … value="…">)re")
                      .group(1);

  const Match visibility = firstMatchOnLines(visibilityPattern, text, "<input", where);
  data.visibility = diaryPublicFlag(
      requireField(visibility, editUrl, kEditPage, "visibility",
                   R"re(<input … type="radio" … value="…" … checked="checked" …>)re")
          .group(1));
}

std::string diaryViewUrl(const std::string& editUrl) {
  static constexpr std::string_view editPage = "page_h_diary_edit";
  static constexpr std::string_view viewPage = "page_fh_diary";
  std::string viewUrl;
  std::size_t start = 0;
  for (std::size_t found; (found = editUrl.find(editPage, start)) != std::string::npos;
       start = found + editPage.size()) {
    viewUrl.append(editUrl, start, found - start).append(viewPage);
  }
  return viewUrl.append(editUrl, start);
}

DateTime parseDiaryDate(const std::string& viewUrl, const std::string& text) {
  static const Pattern entryTimePattern(
      R"re(<dt>(\d+)年<br />(\d+)月(\d+)日<br />(\d+):(\d+)</dt>)re", PatternOptions::Default);
  const std::string where = pageName(kViewPage, viewUrl);
  const Match entryTime = entryTimePattern.match(text, where);
  requireField(entryTime, viewUrl, kViewPage, "entry time",
               "<dt>YYYY年<br />M月D日<br />h:mm</dt>");
  return makeDateTime(entryTime.group(1), entryTime.group(2), entryTime.group(3),
                      entryTime.group(4), entryTime.group(5), where);
}

DiaryCommentPage parseDiaryComments(const std::string& pageUrl, const std::string& text) {
  static const Pattern sectionPattern(
      R"re(<script type="text/javascript" src="\./js/comment\.js"></script>(.*))re",
      PatternOptions::CaselessDotAll);
  static const Pattern headerPattern(std::string(kCommentHeader), PatternOptions::CaselessDotAll);
  static const Pattern photoPattern(R"re(<a href="(.*?)" target="_blank">)re",
                                    PatternOptions::CaselessDotAll);
  static constexpr std::string_view blockStart = "<dl>\n<dt>";
  static constexpr std::string_view blockEnd = "</dl>";

  const std::string where = pageName(kCommentPage, pageUrl);
  DiaryCommentPage page;
  // Comments above the comment script are not part of the list.
  const Match sectionMatch = sectionPattern.match(text, where);
  if (!sectionMatch.success()) return page;
  const std::string& section = sectionMatch.group(1);
  // Each comment's fields come from its own block, from its head to its "</dl>" or the next
  // block: a deleted comment, whose block has no text paragraph, gives nothing, and never the
  // fields of the comment after it.
  std::size_t start = findAsciiCaseless(section, blockStart);
  while (start != std::string::npos) {
    const std::size_t next = findAsciiCaseless(section, blockStart, start + blockStart.size());
    std::string_view block = std::string_view(section).substr(start, next - start);
    if (const std::size_t end = findAsciiCaseless(block, blockEnd); end != std::string::npos)
      block = block.substr(0, end + blockEnd.size());
    start = next;
    if (!headerPattern.match(block, where).success()) continue;
    ++page.blocks;
    const Match match = diaryCommentPattern().match(block, where);
    if (!match.success()) continue;
    DiaryComment& comment = page.comments.emplace_back();
    comment.date = makeDateTime(match.group(1), match.group(2), match.group(3), match.group(4),
                                match.group(5), where);
    comment.name = match.group(6);
    comment.body = match.group(8);
    comment.images = collectLinks(photoPattern, pageUrl, match.group(7), where);
  }
  return page;
}

}  // namespace mirebay
