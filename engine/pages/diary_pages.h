#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace mirebay {

class Pattern;

// The edit page's fields: subject, body, images, category and visibility.
void parseDiaryEdit(const std::string& editUrl, const std::string& text, DiaryData& data);
// The view page URL of an edit link.
std::string diaryViewUrl(const std::string& editUrl);
// The date-time of an entry's view page.
DateTime parseDiaryDate(const std::string& viewUrl, const std::string& text);
// The comments of one comment page, in page order.
std::vector<DiaryComment> parseDiaryComments(const std::string& pageUrl, const std::string& text);

// The pattern of one comment on a diary comment page; exposed so its exact text can be checked.
const Pattern& diaryCommentPattern();

}  // namespace mirebay
