/*
 * Writes diary entries, their comments and the parts of an album as objects of the export document
 * through a JsonWriter, spelling every key from documentKeys. Every image URL, covers included,
 * goes through the run's shared ImageNames, so a URL seen again gets the same name, and any call
 * may add to that register. writeAlbumHead neither opens nor closes the album object and leaves
 * its images array open. The caller therefore opens the object, calls writeAlbumHead, writes each
 * picture with writePicture, then ends the array and the object.
 */
#include "document/document_objects.h"

#include "document/document_keys.h"
#include "model/records.h"

namespace mirebay {

void writeTextProperty(JsonWriter& writer, std::string_view name, std::string_view value) {
  writer.writePropertyName(name);
  writer.writeValue(value);
}

void writeImageNames(JsonWriter& writer, std::string_view name,
                     const std::vector<std::string>& urls, ImageNames& names) {
  writer.writePropertyName(name);
  writer.writeStartArray();
  // One name per URL, in order, so the array keeps the record's image count and positions.
  for (const std::string& url : urls) writer.writeValue(names.nameFor(url));
  writer.writeEndArray();
}

namespace {

namespace keys = documentKeys;

void writeDate(JsonWriter& writer, const DateTime& date) {
  writer.writePropertyName(keys::kCreatedAt);
  writer.writeValue(date);
}

void writeComment(JsonWriter& writer, const DiaryComment& comment, ImageNames& names) {
  writer.writeStartObject();
  writeDate(writer, comment.date);
  writeTextProperty(writer, keys::kName, comment.name);
  writeTextProperty(writer, keys::kBody, comment.body);
  writeImageNames(writer, keys::kImages, comment.images, names);
  writer.writeEndObject();
}

}  // namespace

void writeEntry(JsonWriter& writer, const DiaryEntry& entry, ImageNames& names) {
  writer.writeStartObject();
  writeTextProperty(writer, keys::kSubject, entry.subject);
  writeTextProperty(writer, keys::kBody, entry.body);
  writeImageNames(writer, keys::kImages, entry.images, names);
  writeTextProperty(writer, keys::kCategory, entry.category);
  // The visibility is written as its text name, under the key spelled "flag".
  writeTextProperty(writer, keys::kVisibility, visibilityName(entry.visibility));
  writeDate(writer, entry.date);
  // Comments nest inside their entry as an array of objects, each beginning with its date.
  writer.writePropertyName(keys::kComments);
  writer.writeStartArray();
  for (const DiaryComment& comment : entry.comments) writeComment(writer, comment, names);
  writer.writeEndArray();
  writer.writeEndObject();
}

void writeAlbumHead(JsonWriter& writer, const Album& album, ImageNames& names) {
  writeTextProperty(writer, keys::kSubject, album.title);
  writeTextProperty(writer, keys::kDescription, album.description);
  // The cover goes through the same register as the pictures, so a cover URL that is also a
  // picture gets the same file name.
  writeTextProperty(writer, keys::kCover, names.nameFor(album.cover));
  writeTextProperty(writer, keys::kVisibility, visibilityName(album.visibility));
  writeDate(writer, album.date);
  writer.writePropertyName(keys::kImages);
  writer.writeStartArray();
}

void writePicture(JsonWriter& writer, const AlbumPicture& picture, ImageNames& names) {
  writer.writeStartObject();
  writeTextProperty(writer, keys::kFileName, names.nameFor(picture.image));
  writeTextProperty(writer, keys::kDescription, picture.description);
  writer.writeEndObject();
}

}  // namespace mirebay
