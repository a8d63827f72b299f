/*
 * Writes the export document's objects through TJsonWriter, each key followed at once by its
 * value. It covers diary entries with their comments, and albums as a head followed by pictures.
 * Images are written as file names taken from their URLs.
 */
#include "DocumentObjects.h"

namespace mirebay {

void WriteTextProperty(TJsonWriter& AWriter, std::string_view AName, std::string_view AValue) {
  AWriter.WritePropertyName(AName);
  AWriter.WriteValue(AValue);
}

void WriteImageNames(TJsonWriter& AWriter, std::string_view AName, const TStringList& AURLs) {
  AWriter.WritePropertyName(AName);
  AWriter.WriteStartArray();
  // One value per URL, in order, so a repeated URL gives a repeated name.
  for (const std::string& url : AURLs) AWriter.WriteValue(ExtractImageFileName(url));
  AWriter.WriteEndArray();
}

namespace {

void WriteDate(TJsonWriter& AWriter, const TDateTime& ADate) {
  AWriter.WritePropertyName("created_at");
  // Every object's date goes under the same created_at key.
  AWriter.WriteValue(ADate);
}

void WriteComment(TJsonWriter& AWriter, const TDiaryComment& AComment) {
  AWriter.WriteStartObject();
  WriteDate(AWriter, AComment.Date);
  WriteTextProperty(AWriter, "name", AComment.Name);
  WriteTextProperty(AWriter, "body", AComment.Body);
  WriteImageNames(AWriter, "images", AComment.Images);
  AWriter.WriteEndObject();
}

}  // namespace

// Keys in the order subject, body, images, category, flag, created_at, comments; the comments
// array is written even when empty.
void WriteEntry(TJsonWriter& AWriter, const TDiaryData& AEntry) {
  AWriter.WriteStartObject();
  WriteTextProperty(AWriter, "subject", AEntry.Subject);
  WriteTextProperty(AWriter, "body", AEntry.Body);
  WriteImageNames(AWriter, "images", AEntry.Images);
  WriteTextProperty(AWriter, "category", AEntry.Category);
  WriteTextProperty(AWriter, "flag", PublicFlagToStr(AEntry.PublicFlag));
  WriteDate(AWriter, AEntry.Date);
  AWriter.WritePropertyName("comments");
  AWriter.WriteStartArray();
  for (const TDiaryComment& comment : AEntry.Comments) WriteComment(AWriter, comment);
  AWriter.WriteEndArray();
  AWriter.WriteEndObject();
}

void WriteAlbumHead(TJsonWriter& AWriter, const TAlbumData& AAlbum) {
  // The album title is written under "subject", the same key diary entries use.
  WriteTextProperty(AWriter, "subject", AAlbum.Title);
  WriteTextProperty(AWriter, "description", AAlbum.Description);
  WriteTextProperty(AWriter, "cover", ExtractImageFileName(AAlbum.CoverURL));
  WriteTextProperty(AWriter, "flag", PublicFlagToStr(AAlbum.PublicFlag));
  WriteDate(AWriter, AAlbum.Date);
  AWriter.WritePropertyName("images");
  // Object and array stay open: the caller writes the pictures, then calls WriteEndArray and
  // WriteEndObject.
  AWriter.WriteStartArray();
}

void WritePicture(TJsonWriter& AWriter, const TAlbumPicture& APicture) {
  AWriter.WriteStartObject();
  WriteTextProperty(AWriter, "filename", ExtractImageFileName(APicture.URL));
  WriteTextProperty(AWriter, "description", APicture.Description);
  AWriter.WriteEndObject();
}

}  // namespace mirebay
