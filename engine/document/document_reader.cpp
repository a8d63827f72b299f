#include "document/document_reader.h"

#include <nlohmann/json.hpp>

#include "document/document_keys.h"
#include "document/recorded_dates.h"
#include "io/file_reuse.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

using Json = nlohmann::json;
namespace keys = documentKeys;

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
      const char* unit = m_rootKey == keys::kEntries  ? "entry "
                         : m_rootKey == keys::kAlbums ? "album "
                                                      : "";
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

const Json* valueAt(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it != object.end() ? &*it : nullptr;
}

std::string stringAt(const Json& object, std::string_view key) {
  const Json* value = valueAt(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

const Json& arrayAt(const Json& object, std::string_view key) {
  static const Json empty = Json::array();
  const Json* value = valueAt(object, key);
  return value && value->is_array() ? *value : empty;
}

std::vector<std::string> namesAt(const Json& object, std::string_view key) {
  std::vector<std::string> names;
  for (const Json& value : arrayAt(object, key)) {
    if (value.is_string()) names.push_back(value.get<std::string>());
  }
  return names;
}

RecordedDate dateAt(const Json& object) {
  std::string text = stringAt(object, keys::kCreatedAt);
  std::optional<DateTime> local = parseRecordedDate(text);
  return {std::move(text), local};
}

DocumentComment readComment(const Json& object) {
  return {dateAt(object), stringAt(object, keys::kName), stringAt(object, keys::kBody),
          namesAt(object, keys::kImages)};
}

DocumentEntry readEntry(const Json& object) {
  DocumentEntry entry{stringAt(object, keys::kSubject),
                      stringAt(object, keys::kBody),
                      namesAt(object, keys::kImages),
                      stringAt(object, keys::kCategory),
                      stringAt(object, keys::kVisibility),
                      dateAt(object),
                      {}};
  for (const Json& comment : arrayAt(object, keys::kComments)) {
    if (comment.is_object()) entry.comments.push_back(readComment(comment));
  }
  return entry;
}

DocumentAlbum readAlbum(const Json& object) {
  DocumentAlbum album;
  album.title = stringAt(object, keys::kSubject);
  album.description = stringAt(object, keys::kDescription);
  album.cover = stringAt(object, keys::kCover);
  album.visibility = stringAt(object, keys::kVisibility);
  album.date = dateAt(object);
  for (const Json& picture : arrayAt(object, keys::kImages)) {
    if (picture.is_object()) {
      album.pictures.push_back(
          {stringAt(picture, keys::kFileName), stringAt(picture, keys::kDescription)});
    }
  }
  return album;
}

[[noreturn]] void refuse(const std::string& sourceName, const std::string& what) {
  throw ExportError("the export document " + sourceName + " " + what, FailureKind::File);
}

}  // namespace

ExportDocument parseExportDocument(std::string_view text, const std::string& sourceName) {
  // A power cut can leave the file's new length on disk without its last blocks, which then read
  // as zeros: the document is what came before them, cut there.
  const std::size_t fileSize = text.size();
  const std::size_t written = text.find_last_not_of('\0') + 1;  // 0 when all zeros
  text = text.substr(0, written);
  bool cutOff = written < fileSize;

  Json root;
  std::string syntaxError;
  if (!cutOff) {
    try {
      root = Json::parse(text);
    } catch (const Json::exception& error) {  // a syntax error, or a number out of range
      syntaxError = error.what();
      cutOff = true;
    }
  }
  std::string cut;
  if (cutOff) {
    // A run killed while writing leaves the text cut anywhere: what came before still counts.
    TreeUpToTheEnd tree(text.size());
    const bool whole = Json::sax_parse(text, &tree);
    if (!whole && (!tree.ended || !tree.root.is_object()))
      refuse(sourceName,
             "is not valid JSON (" + (syntaxError.empty() ? tree.error : syntaxError) + ")");
    root = std::move(tree.root);
    cut =
        "the export document " + sourceName + " is cut off after " + std::to_string(written) +
        " bytes" +
        (written < fileSize ? " (zero bytes fill the rest of its " + std::to_string(fileSize) + ")"
                            : "") +
        (tree.cutUnit.empty() ? "" : ", in its " + tree.cutUnit) +
        " (the run writing it ended abruptly): the archive holds only what came before";
  }
  if (!root.is_object())
    refuse(sourceName, "does not hold an object with \"entries\" and \"albums\"");
  ExportDocument document;
  for (const Json& entry : arrayAt(root, keys::kEntries)) {
    if (entry.is_object()) document.entries.push_back(readEntry(entry));
  }
  for (const Json& album : arrayAt(root, keys::kAlbums)) {
    if (album.is_object()) document.albums.push_back(readAlbum(album));
  }
  document.complete = cut.empty() && valueAt(root, keys::kEntries) && valueAt(root, keys::kAlbums);
  document.cut = std::move(cut);
  return document;
}

ExportDocument readExportDocument(const std::filesystem::path& path) {
  std::string text;
  RegularFileReader file(path);
  while (file.read(text, kReadPiece) > 0)
    if (text.size() > kMaxDocumentBytes)
      refuse(path.string(), "is larger than " + std::to_string(kMaxDocumentBytes >> 30) + " GiB");
  return parseExportDocument(text, path.string());
}

}  // namespace mirebay
