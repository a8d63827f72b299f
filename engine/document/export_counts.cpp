/*
 * Counts an export document's parts while a SAX parse streams it. It never builds a tree: it
 * tracks only the nesting depth and the last key seen at the root and item levels. The root key
 * tells which list is being walked. Objects opened at list depth count entries or albums, objects
 * inside an album's "images" array count pictures, and non-empty cover strings count covers. A
 * parse error stops the walk, and countExport then returns nothing, as it also does when the
 * document has no "albums" key.
 */
#include "document/export_counts.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "document/document_keys.h"

namespace mirebay {

namespace {

using Json = nlohmann::json;
namespace keys = documentKeys;

// Depths of the document: the root object, the "entries" or "albums" array, one entry or album,
// the album's "images" array.
constexpr std::size_t kInRoot = 1;
constexpr std::size_t kInList = 2;
constexpr std::size_t kInItem = 3;
constexpr std::size_t kInPictures = 4;

class Counter final : public nlohmann::json_sax<Json> {
 public:
  ExportCounts counts;
  bool sawAlbums = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }

  bool string(string_t& value) override {
    // kInItem is the depth inside one album object, so only the album's own cover counts; keys
    // inside a picture arrive one level deeper.
    if (inAlbums() && m_depth == kInItem && m_itemKey == keys::kCover && !value.empty())
      ++counts.covers;
    return true;
  }
  bool key(string_t& name) override {
    if (m_depth == kInRoot) {
      m_listKey = name;
      sawAlbums |= name == keys::kAlbums;
    }
    if (m_depth == kInItem) m_itemKey = name;
    return true;
  }
  bool start_object(std::size_t) override {
    if (m_depth == kInList && m_listKey == keys::kEntries) ++counts.entries;
    if (inAlbums() && m_depth == kInList) ++counts.albums;
    // When a picture object opens at depth 4, m_itemKey still holds "images", the album key just
    // read; depth-5 keys never overwrite it.
    if (inAlbums() && m_depth == kInPictures && m_itemKey == keys::kImages) ++counts.pictures;
    ++m_depth;
    return true;
  }
  bool start_array(std::size_t) override {
    ++m_depth;
    return true;
  }
  bool end_object() override { return leave(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool inAlbums() const { return m_depth >= kInList && m_listKey == keys::kAlbums; }
  bool leave() {
    --m_depth;
    return true;
  }

  std::size_t m_depth = 0;
  std::string m_listKey;
  std::string m_itemKey;
};

}  // namespace

std::optional<ExportCounts> countExport(std::istream& document) {
  Counter counter;
  // sawAlbums is set by the root key alone, so a document with an empty albums array still yields
  // counts.
  if (!Json::sax_parse(document, &counter) || !counter.sawAlbums) return std::nullopt;
  return counter.counts;
}

}  // namespace mirebay
