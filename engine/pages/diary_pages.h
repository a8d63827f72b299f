#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace mirebay {

// The edit page's fields: subject, body, images, category and visibility.
void parseDiaryEdit(const std::string& editUrl, const std::string& text, DiaryEntry& data);
// The view page URL of an edit link.
std::string diaryViewUrl(const std::string& editUrl);
// The date-time of an entry's view page.
DateTime parseDiaryDate(const std::string& viewUrl, const std::string& text);
// What one comment page shows: its comments, in page order, and what each comment block shows
// (its text as a browser shows it). A deleted comment (a block without its text paragraph) is a
// block but gives no comment, so a page of deleted comments does not end the paging.
struct DiaryCommentPage {
  std::vector<DiaryComment> comments;
  std::vector<std::string> blocks;
};
DiaryCommentPage parseDiaryComments(const std::string& pageUrl, const std::string& text);

}  // namespace mirebay
