#include "archive/archive_document.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "archive/archive_error.h"

namespace mirebay {

namespace {

using Json = nlohmann::json;

// Wrong types are treated like missing keys: a damaged document still shows what it can.
std::string stringAt(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json& arrayAt(const Json& object, const char* key) {
  static const Json empty = Json::array();
  auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : empty;
}

std::vector<std::string> namesAt(const Json& object, const char* key) {
  std::vector<std::string> names;
  for (const Json& value : arrayAt(object, key)) {
    if (value.is_string()) names.push_back(value.get<std::string>());
  }
  return names;
}

ArchiveComment readComment(const Json& object) {
  return {stringAt(object, "created_at"), stringAt(object, "name"), stringAt(object, "body"),
          namesAt(object, "images")};
}

ArchiveEntry readEntry(const Json& object) {
  ArchiveEntry entry{stringAt(object, "subject"),
                     stringAt(object, "body"),
                     namesAt(object, "images"),
                     stringAt(object, "category"),
                     stringAt(object, "flag"),
                     stringAt(object, "created_at"),
                     {}};
  for (const Json& comment : arrayAt(object, "comments")) {
    if (comment.is_object()) entry.comments.push_back(readComment(comment));
  }
  return entry;
}

ArchiveAlbum readAlbum(const Json& object) {
  ArchiveAlbum album{stringAt(object, "subject"),    stringAt(object, "description"),
                     stringAt(object, "cover"),      stringAt(object, "flag"),
                     stringAt(object, "created_at"), {}};
  for (const Json& picture : arrayAt(object, "images")) {
    if (picture.is_object()) {
      album.images.push_back({stringAt(picture, "filename"), stringAt(picture, "description")});
    }
  }
  return album;
}

}  // namespace

ArchiveDocument parseArchiveDocument(std::string_view text, const std::string& sourceName) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& error) {  // a syntax error, or a number out of range
    throw ArchiveError("the export document " + sourceName + " is not valid JSON (" + error.what() +
                       ")");
  }
  if (!root.is_object()) {
    throw ArchiveError("the export document " + sourceName +
                       " does not hold an object with \"entries\" and \"albums\"");
  }
  ArchiveDocument document;
  for (const Json& entry : arrayAt(root, "entries")) {
    if (entry.is_object()) document.entries.push_back(readEntry(entry));
  }
  for (const Json& album : arrayAt(root, "albums")) {
    if (album.is_object()) document.albums.push_back(readAlbum(album));
  }
  document.complete = root.contains("entries") && root.contains("albums");
  return document;
}

ArchiveDocument readArchiveDocument(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ArchiveError("cannot open the export document " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw ArchiveError("cannot read the export document " + path.string());
  return parseArchiveDocument(text.str(), path.string());
}

}  // namespace mirebay
