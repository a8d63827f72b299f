#pragma once

#include "JsonWriter.h"
#include "UCommon.h"

namespace mirebay {

// The objects of the export document, keys in their fixed order.
void WriteTextProperty(TJsonWriter& AWriter, std::string_view AName, std::string_view AValue);
// An array holding the file name of each image URL ("" for a URL without one).
void WriteImageNames(TJsonWriter& AWriter, std::string_view AName, const TStringList& AURLs);
void WriteEntry(TJsonWriter& AWriter, const TDiaryData& AEntry);
// The album's five keys and the opening of its "images" array; pictures follow as read.
void WriteAlbumHead(TJsonWriter& AWriter, const TAlbumData& AAlbum);
void WritePicture(TJsonWriter& AWriter, const TAlbumPicture& APicture);

}  // namespace mirebay
