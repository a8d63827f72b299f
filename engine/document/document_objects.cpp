#include "document/document_objects.h"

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
  for (const std::string& url : urls) writer.writeValue(names.nameFor(url));
  writer.writeEndArray();
}

namespace {

void writeDate(JsonWriter& writer, const DateTime& date) {
  writer.writePropertyName("created_at");
  writer.writeValue(date);
}

void writeComment(JsonWriter& writer, const DiaryComment& comment, ImageNames& names) {
  writer.writeStartObject();
  writeDate(writer, comment.date);
  writeTextProperty(writer, "name", comment.name);
  writeTextProperty(writer, "body", comment.body);
  writeImageNames(writer, "images", comment.images, names);
  writer.writeEndObject();
}

}  // namespace

void writeEntry(JsonWriter& writer, const DiaryEntry& entry, ImageNames& names) {
  writer.writeStartObject();
  writeTextProperty(writer, "subject", entry.subject);
  writeTextProperty(writer, "body", entry.body);
  writeImageNames(writer, "images", entry.images, names);
  writeTextProperty(writer, "category", entry.category);
  writeTextProperty(writer, "flag", visibilityName(entry.visibility));
  writeDate(writer, entry.date);
  writer.writePropertyName("comments");
  writer.writeStartArray();
  for (const DiaryComment& comment : entry.comments) writeComment(writer, comment, names);
  writer.writeEndArray();
  writer.writeEndObject();
}

void writeAlbumHead(JsonWriter& writer, const Album& album, ImageNames& names) {
  writeTextProperty(writer, "subject", album.title);
  writeTextProperty(writer, "description", album.description);
  writeTextProperty(writer, "cover", names.nameFor(album.coverUrl));
  writeTextProperty(writer, "flag", visibilityName(album.visibility));
  writeDate(writer, album.date);
  writer.writePropertyName("images");
  writer.writeStartArray();
}

void writePicture(JsonWriter& writer, const AlbumPicture& picture, ImageNames& names) {
  writer.writeStartObject();
  writeTextProperty(writer, "filename", names.nameFor(picture.url));
  writeTextProperty(writer, "description", picture.description);
  writer.writeEndObject();
}

}  // namespace mirebay
