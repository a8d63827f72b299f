/*
 * Parses a diary entry from three kinds of page. The edit page gives subject, body, image links,
 * category and visibility. The view page, whose URL is derived from the edit URL, gives the entry
 * time, and its comment pages give each comment. Required fields go through RequireField and every
 * date through MakeDateTime, so a missing field or an impossible date is reported against the page
 * it came from.
 */
#include <algorithm>
#include <string_view>

#include "AsciiText.h"
#include "PageFields.h"
#include "UCommon.h"

namespace mirebay {

namespace {

constexpr std::string_view kEditPage = "diary edit page";
constexpr std::string_view kViewPage = "diary view page";
constexpr std::string_view kCommentPage = "diary comment page";

// Compared ASCII-caselessly, so "Public" counts; any other value, an empty one included, is
// private.
TPublicFlag DiaryPublicFlag(std::string_view AValue) {
  if (EqualsAsciiCaseless(AValue, "public")) return TPublicFlag::pfPublic;
  if (EqualsAsciiCaseless(AValue, "friend")) return TPublicFlag::pfFriend;
  return TPublicFlag::pfPrivate;
}

}  // namespace

const TPattern& DiaryCommentPattern() {
  // Groups 1 to 5 are the date and time, 6 the commenter's link text, 7 the optional photo list
  // and 8 the comment text; group 7 is empty when a comment has no photos.
  static const TPattern comment(
      R"re(<dl>\n<dt>(\d+)年<br />(\d+)月(\d+)日<br />(\d+):(\d+)<br />.*?</dt>\n<dd>\n<div class="title">\n<p class="heading">.*?\n.*?<a.*?>(.*?)</a>.*?\n</p>\n</div>\n<div class="body">\n(<ul class="photo">.*?</ul>\n)?<p class="text">(.*?)</p>)re",
      TPatternOptions::CaselessDotAll);
  return comment;
}

void ParseDiaryEdit(const std::string& AEditURL, const std::string& AText, TDiaryData& AData) {
  static const TPattern subjectPattern(R"re(<input.*?name="subject" value="(.*?)".*?>)re",
                                       TPatternOptions::CaselessMultiLine);
  static const TPattern textPattern(
      R"re(<textarea.*?id="mce_editor_textarea".*?>(.*?)</textarea>)re",
      TPatternOptions::CaselessDotAll);
  // The required text spares a long single-line page without image links the backtracking from
  // every "<a".
  static const TPattern imageLinkPattern(R"re(<a.*?href="(.*?filename=.*?)".*?>)re",
                                         TPatternOptions::CaselessMultiLine, "filename=");
  static const TPattern categoryPattern(R"re(<input.*?id="category".*?value="(.*?)".*?>)re",
                                        TPatternOptions::CaselessMultiLine);
  static const TPattern visibilityPattern(
      R"re(<input.*?type="radio".*?value="(.*?)".*?checked="checked".*?>)re",
      TPatternOptions::CaselessMultiLine);

  // The patterns of single-line fields are searched only on the lines that can hold a match.
  const TMatch subject = FirstMatchOnLines(subjectPattern, AText, "<input");
  AData.Subject = RequireField(subject, AEditURL, kEditPage, "subject",
                               R"re(<input … name="subject" value="…">)re")
                      .Group(1);

  const TMatch text = textPattern.Match(AText);
  AData.Body = RequireField(text, AEditURL, kEditPage, "body",
                            R"re(<textarea … id="mce_editor_textarea" …>…</textarea>)re")
                   .Group(1);

  // The same TDiaryData is reused across entries, so the image list is cleared before this entry's
  // links are added.
  AData.Images.clear();
  for (const TMatch& link : MatchesOnLines(imageLinkPattern, AText, "filename="))
    AData.Images.push_back(ResolveURL(AEditURL, UnescapeAmp(link.Group(1))));

  const TMatch category = FirstMatchOnLines(categoryPattern, AText, "<input");
  AData.Category = RequireField(category, AEditURL, kEditPage, "category",
                                R"re(<input … id="category" … value="…">)re")
                       .Group(1);

  // The first radio input on a line carrying checked="checked" gives the selected visibility.
  const TMatch visibility = FirstMatchOnLines(visibilityPattern, AText, "<input");
  AData.PublicFlag = DiaryPublicFlag(
      RequireField(visibility, AEditURL, kEditPage, "visibility",
                   R"re(<input … type="radio" … value="…" … checked="checked" …>)re")
          .Group(1));
}

std::string DiaryViewURL(const std::string& AEditURL) {
  static constexpr std::string_view editPage = "page_h_diary_edit";
  static constexpr std::string_view viewPage = "page_fh_diary";
  std::string viewURL;
  std::size_t start = 0;
  // Every occurrence is replaced, left to right; with none, the URL is copied unchanged. For
  // example "?m=pc&a=page_h_diary_edit&target_c_diary_id=7" becomes
  // "?m=pc&a=page_fh_diary&target_c_diary_id=7".
  for (std::size_t found; (found = AEditURL.find(editPage, start)) != std::string::npos;
       start = found + editPage.size()) {
    viewURL.append(AEditURL, start, found - start).append(viewPage);
  }
  return viewURL.append(AEditURL, start);
}

TDateTime ParseDiaryDate(const std::string& AViewURL, const std::string& AText) {
  static const TPattern entryTimePattern(
      R"re(<dt>(\d+)年<br />(\d+)月(\d+)日<br />(\d+):(\d+)</dt>)re", TPatternOptions::Default);
  // Only the first such time on the view page is taken as the entry's.
  const TMatch entryTime = entryTimePattern.Match(AText);
  RequireField(entryTime, AViewURL, kViewPage, "entry time",
               "<dt>YYYY年<br />M月D日<br />h:mm</dt>");
  return MakeDateTime(entryTime.Group(1), entryTime.Group(2), entryTime.Group(3),
                      entryTime.Group(4), entryTime.Group(5), PageName(kViewPage, AViewURL));
}

std::vector<TDiaryComment> ParseDiaryComments(const std::string& APageURL,
                                              const std::string& AText) {
  static const TPattern sectionPattern(
      R"re(<script type="text/javascript" src="\./js/comment\.js"></script>(.*))re",
      TPatternOptions::CaselessDotAll);
  static const TPattern photoPattern(R"re(<a href="(.*?)" target="_blank">)re",
                                     TPatternOptions::CaselessDotAll);

  std::vector<TDiaryComment> comments;
  // Comments above the comment script are not part of the list.
  const TMatch section = sectionPattern.Match(AText);
  // A page without the comment script has no comment list and yields no comments rather than an
  // error.
  if (!section.Success()) return comments;
  for (const TMatch& match : DiaryCommentPattern().Matches(section.Group(1))) {
    TDiaryComment& comment = comments.emplace_back();
    comment.Date = MakeDateTime(match.Group(1), match.Group(2), match.Group(3), match.Group(4),
                                match.Group(5), PageName(kCommentPage, APageURL));
    comment.Name = match.Group(6);
    comment.Body = match.Group(8);
    // Photo links are searched only within the comment's own photo list, so links in its text are
    // not taken as images.
    comment.Images = CollectLinks(photoPattern, APageURL, match.Group(7));
  }
  return comments;
}

}  // namespace mirebay
