#pragma once

#include <string>
#include <vector>

namespace mirebay {

class ExportRun;
class JsonWriter;

// One entry object per edit link; the entry and comment images go to diaryImageUrls.
void exportEntries(ExportRun& run, JsonWriter& writer, const std::vector<std::string>& editLinks,
                   std::vector<std::string>& diaryImageUrls);

}  // namespace mirebay
