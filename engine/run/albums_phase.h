#pragma once

#include <string>
#include <vector>

namespace mirebay {

class ExportRun;
class JsonWriter;

// The album links of every album list page, in list order.
std::vector<std::string> readAlbumLinks(ExportRun& run);
// One album object per album link; cover and picture images go to albumImageUrls.
void exportAlbums(ExportRun& run, JsonWriter& writer, const std::vector<std::string>& albumLinks,
                  std::vector<std::string>& albumImageUrls);

}  // namespace mirebay
