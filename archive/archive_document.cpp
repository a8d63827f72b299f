#include "archive/archive_document.h"

#include <nlohmann/json.hpp>

#include "archive/archive_error.h"
#include "io/file_reuse.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

using Json = nlohmann::json;

// Far beyond any account's document; /dev/zero or a FIFO never gets this far (not regular).
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{4} << 30;
constexpr std::size_t kReadPiece = 1 << 20;

// Builds the tree as the text is read, so that a text that ends early still gives every value
// completed before the end; the library's own parser gives nothing then.
class TreeUpToTheEnd final : public nlohmann::json_sax<Json> {
 public:
  Json root;
  bool ended = false;  // the text ended inside the root
  std::string error;
  std::string cutUnit;  // "entry 13" when one was cut and dropped

  bool null() override { return place(nullptr); }
  bool boolean(bool value) override { return place(value); }
  bool number_integer(number_integer_t value) override { return place(value); }
  bool number_unsigned(number_unsigned_t value) override { return place(value); }
  bool number_float(number_float_t value, const string_t&) override { return place(value); }
  bool string(string_t& value) override { return place(std::move(value)); }
  bool binary(binary_t& value) override { return place(Json::binary(std::move(value))); }
  bool key(string_t& name) override {
    m_key = name;
    return true;
  }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& reason) override {
    error = reason.what();
    ended = position > m_size && !m_open.empty();
    // An entry or album still open is dropped whole: the document holds those completed.
    if (ended && m_open.size() >= 3 && m_open[1]->is_array()) {
      const char* unit = m_rootKey == "entries" ? "entry " : m_rootKey == "albums" ? "album " : "";
      cutUnit = unit + std::to_string(m_open[1]->size());
      m_open[1]->erase(m_open[1]->size() - 1);
    }
    return false;
  }

  explicit TreeUpToTheEnd(std::size_t size) : m_size(size) {}

 private:
  bool place(Json value) {
    at(std::move(value));
    return true;
  }
  // Where the value goes; containers stay open until their end.
  Json* at(Json value) {
    if (m_open.empty()) return &(root = std::move(value));
    Json& parent = *m_open.back();
    if (m_open.size() == 1) m_rootKey = m_key;
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    return &(parent[m_key] = std::move(value));
  }
  bool open(Json value) {
    m_open.push_back(at(std::move(value)));
    return true;
  }
  bool close() {
    m_open.pop_back();
    return true;
  }

  std::size_t m_size;
  std::vector<Json*> m_open;  // the containers open, outermost first
  std::string m_key;
  std::string m_rootKey;
};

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
  std::string cut;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& error) {  // a syntax error, or a number out of range
    // A run killed while writing leaves the text cut anywhere: what came before still counts.
    TreeUpToTheEnd tree(text.size());
    Json::sax_parse(text, &tree);
    if (!tree.ended || !tree.root.is_object())
      throw ArchiveError("the export document " + sourceName + " is not valid JSON (" +
                         error.what() + ")");
    root = std::move(tree.root);
    cut = "the export document " + sourceName + " is cut off after " + std::to_string(text.size()) +
          " bytes" + (tree.cutUnit.empty() ? "" : ", in its " + tree.cutUnit) +
          " (the run writing it ended abruptly): the archive holds only what came before";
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
  document.complete = cut.empty() && root.contains("entries") && root.contains("albums");
  document.cut = std::move(cut);
  return document;
}

ArchiveDocument readArchiveDocument(const std::filesystem::path& path) {
  std::string text;
  try {
    RegularFileReader file(path);
    while (file.read(text, kReadPiece) > 0)
      if (text.size() > kMaxDocumentBytes)
        throw ArchiveError("the export document " + path.string() + " is larger than " +
                           std::to_string(kMaxDocumentBytes >> 30) + " GiB");
  } catch (const ExportError& error) {
    throw ArchiveError(error.what());
  }
  return parseArchiveDocument(text, path.string());
}

}  // namespace mirebay
