#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/date_time.h"
#include "model/records.h"

namespace mirebay {

// A date-time as an export document holds it: the text written, and the local date-time it
// names when it names one (document/recorded_dates).
struct RecordedDate {
  std::string text;
  std::optional<DateTime> local;
};

// The records as an export document holds them: dates as written, the visibility as written
// ("public", "friend", "private", or anything a damaged document holds), and images by their
// file names in the image folder. A document read back may lack any key; those read as empty.
struct DocumentForm {
  using Date = RecordedDate;
  using Visibility = std::string;
  static Visibility unknownVisibility() { return {}; }
};

using DocumentComment = DiaryCommentOf<DocumentForm>;
using DocumentEntry = DiaryEntryOf<DocumentForm>;
using DocumentPicture = AlbumPictureOf<DocumentForm>;

// The document holds an album with its pictures.
struct DocumentAlbum : AlbumOf<DocumentForm> {
  std::vector<DocumentPicture> pictures;
};

}  // namespace mirebay
