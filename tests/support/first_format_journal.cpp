/*
 * Builds the bytes of a first-format journal: the text "MBYJRNL1", a site record holding
 * snsBaseUrl, then one record per entry, album or image, in order. Each record is framed by its
 * body's length and the updateCrc32 value over the body from 0, both in 4 bytes.
 */
#include "first_format_journal.h"

#include <variant>

namespace mirebay::test {

namespace {

// Writes the low bytes of value, least significant first: 0x0102 in 4 bytes gives 02 01 00 00.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putText(std::string& out, const std::string& text) {
  putNumber(out, text.size(), 4);
  out += text;
}

// Kind letter, link, the unit's bytes, the count and list of image URLs, then count.
template <typename Unit>
std::string unitBody(char kind, const std::string& link, const Unit& unit, std::uint32_t count) {
  std::string body(1, kind);
  putText(body, link);
  putText(body, unit.bytes);
  putNumber(body, unit.imageUrls.size(), 4);
  for (const std::string& url : unit.imageUrls) putText(body, url);
  putNumber(body, count, 4);
  return body;
}

std::string framed(const std::string& body) {
  std::string record;
  putNumber(record, body.size(), 4);
  putNumber(record, updateCrc32(0, body), 4);
  return record + body;
}

}  // namespace

std::string firstFormatJournal(const std::string& snsBaseUrl,
                               const std::vector<JournalRecord>& records) {
  std::string site = "S";
  putText(site, snsBaseUrl);
  std::string journal = "MBYJRNL1" + framed(site);
  for (const JournalRecord& record : records) {
    std::string body;
    if (const auto* entry = std::get_if<JournalEntry>(&record)) {
      body = unitBody('E', entry->editLink, *entry, entry->comments);
    } else if (const auto* album = std::get_if<JournalAlbum>(&record)) {
      body = unitBody('A', album->albumLink, *album, album->pictures);
    } else if (const auto* image = std::get_if<JournalImage>(&record)) {
      body = "I";
      putText(body, image->url);
      putText(body, image->fileName);
      putNumber(body, image->size, 8);
    }
    journal += framed(body);
  }
  return journal;
}

}  // namespace mirebay::test
