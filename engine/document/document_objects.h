#pragma once

#include "document/json_writer.h"
#include "model/records.h"

namespace mirebay {

// The objects of the export document, keys in their fixed order.
void writeTextProperty(JsonWriter& writer, std::string_view name, std::string_view value);
// An array holding the file name of each image URL ("" for a URL without one).
void writeImageNames(JsonWriter& writer, std::string_view name,
                     const std::vector<std::string>& urls);
void writeEntry(JsonWriter& writer, const DiaryEntry& entry);
// The album's five keys and the opening of its "images" array; pictures follow as read.
void writeAlbumHead(JsonWriter& writer, const Album& album);
void writePicture(JsonWriter& writer, const AlbumPicture& picture);

}  // namespace mirebay
