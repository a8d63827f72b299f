#pragma once

#include "document/image_names.h"
#include "document/json_writer.h"
#include "model/records.h"

namespace mirebay {

// The objects of the export document, keys in their fixed order. Each image stands by the name
// the run's register gives its URL.
void writeTextProperty(JsonWriter& writer, std::string_view name, std::string_view value);
// An array holding the name of each image URL ("" for a URL without a file name).
void writeImageNames(JsonWriter& writer, std::string_view name,
                     const std::vector<std::string>& urls, ImageNames& names);
void writeEntry(JsonWriter& writer, const DiaryEntry& entry, ImageNames& names);
// The album's five keys and the opening of its "images" array; pictures follow as read.
void writeAlbumHead(JsonWriter& writer, const Album& album, ImageNames& names);
void writePicture(JsonWriter& writer, const AlbumPicture& picture, ImageNames& names);

}  // namespace mirebay
