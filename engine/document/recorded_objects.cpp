#include "document/recorded_objects.h"

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "document/document_keys.h"

namespace mirebay {

namespace {

using Json = nlohmann::json;
namespace keys = documentKeys;

enum class Kind {
  Text,     // any string
  Flag,     // "public", "friend" or "private"
  Name,     // an image's name
  Names,    // an array of image names
  Objects,  // an array of objects of the field's inner shape
};

struct Field {
  std::string_view key;
  Kind kind;
  std::span<const Field> inner{};
};

constexpr Field kCommentFields[] = {{keys::kCreatedAt, Kind::Text},
                                    {keys::kName, Kind::Text},
                                    {keys::kBody, Kind::Text},
                                    {keys::kImages, Kind::Names}};
constexpr Field kEntryFields[] = {{keys::kSubject, Kind::Text},
                                  {keys::kBody, Kind::Text},
                                  {keys::kImages, Kind::Names},
                                  {keys::kCategory, Kind::Text},
                                  {keys::kVisibility, Kind::Flag},
                                  {keys::kCreatedAt, Kind::Text},
                                  {keys::kComments, Kind::Objects, kCommentFields}};
constexpr Field kPictureFields[] = {{keys::kFileName, Kind::Name},
                                    {keys::kDescription, Kind::Text}};
constexpr Field kAlbumFields[] = {
    {keys::kSubject, Kind::Text},   {keys::kDescription, Kind::Text},
    {keys::kCover, Kind::Name},     {keys::kVisibility, Kind::Flag},
    {keys::kCreatedAt, Kind::Text}, {keys::kImages, Kind::Objects, kPictureFields}};

// Follows the parse against the shape, without building the value: any other event ends it.
class ShapeCheck final : public nlohmann::json_sax<Json> {
 public:
  explicit ShapeCheck(std::span<const Field> root) : m_root(root) {}

  std::vector<std::string> names;
  std::size_t objectsInList = 0;  // the comments or pictures

  bool complete() const { return m_started && m_stack.empty(); }

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }

  bool string(string_t& value) override {
    const Kind kind = m_value ? m_value->kind : arrayKind();
    m_value = nullptr;
    switch (kind) {
      case Kind::Text:
        return true;
      case Kind::Flag:
        return value == "public" || value == "friend" || value == "private";
      case Kind::Name:
      case Kind::Names:
        names.push_back(std::move(value));
        return true;
      case Kind::Objects:
        break;
    }
    return false;
  }
  bool key(string_t& name) override {
    if (m_stack.empty() || !m_stack.back().isObject) return false;
    Level& level = m_stack.back();
    if (level.next >= level.fields.size() || level.fields[level.next].key != name) return false;
    m_value = &level.fields[level.next++];
    return true;
  }
  bool start_object(std::size_t) override {
    if (!m_started && m_stack.empty()) {
      m_started = true;
      m_stack.push_back({true, m_root});
      return true;
    }
    if (m_value || m_stack.empty() || m_stack.back().isObject || arrayKind() != Kind::Objects)
      return false;
    ++objectsInList;
    m_stack.push_back({true, m_stack.back().fields});
    return true;
  }
  bool end_object() override {
    const Level& level = m_stack.back();
    if (level.next != level.fields.size()) return false;
    m_stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    if (!m_value || (m_value->kind != Kind::Names && m_value->kind != Kind::Objects)) return false;
    m_stack.push_back({false, m_value->inner, 0, m_value->kind});
    m_value = nullptr;
    return true;
  }
  bool end_array() override {
    m_stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool isObject;
    std::span<const Field> fields;  // an object's keys, or the objects' keys of an array
    std::size_t next = 0;           // an object's next key
    Kind kind = Kind::Text;         // an array's elements
  };

  // The kind of the elements of the innermost array; Text (no names) inside an object.
  Kind arrayKind() const {
    return m_stack.empty() || m_stack.back().isObject ? Kind::Objects : m_stack.back().kind;
  }

  std::span<const Field> m_root;
  std::vector<Level> m_stack;
  const Field* m_value = nullptr;  // the field whose value comes next
  bool m_started = false;
};

// The names in bytes when they are one object of the shape of root with `objects` comments or
// pictures.
std::optional<std::vector<std::string>> checkedNames(const std::string& bytes,
                                                     std::span<const Field> root,
                                                     std::uint32_t objects) {
  // Exactly the object: whitespace around it would pass the parser, and end up in the document.
  if (!bytes.starts_with('{') || !bytes.ends_with('}')) return std::nullopt;
  ShapeCheck check(root);
  if (!Json::sax_parse(bytes, &check) || !check.complete() || check.objectsInList != objects)
    return std::nullopt;
  return std::move(check.names);
}

}  // namespace

std::optional<std::vector<std::string>> recordedImageNames(const JournalEntry& entry) {
  std::optional<std::vector<std::string>> names =
      checkedNames(entry.bytes, kEntryFields, entry.comments);
  if (!names || names->size() != entry.imageUrls.size()) return std::nullopt;
  return names;
}

std::optional<std::vector<std::string>> recordedImageNames(const JournalAlbum& album) {
  std::optional<std::vector<std::string>> names =
      checkedNames(album.bytes, kAlbumFields, album.pictures);
  if (!names) return std::nullopt;
  // The cover's name comes first; an album without a cover URL wrote it empty and listed no URL.
  const bool hasCoverUrl = album.imageUrls.size() == std::size_t{album.pictures} + 1;
  if (!hasCoverUrl) {
    if (album.imageUrls.size() != album.pictures || !names->front().empty()) return std::nullopt;
    names->erase(names->begin());
  }
  return names;
}

}  // namespace mirebay
