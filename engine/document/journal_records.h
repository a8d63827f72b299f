#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mirebay {

// A run's journal: what it has finished, so that a later run can write the same bytes again
// without reading the pages.
//
// File:   the 8 bytes "MBYJRNL2", then records, the first one a JournalSite.
// Record: body length (u32), CRC-32 of the body (u32), body. Integers are little-endian.
// Body:   a kind byte ('S', 'E', 'A', 'I', 'R'), then the fields in the order of the structs below;
//         a text is its length (u32) and its bytes, a list its count (u32) and its texts.
// A journal of the first format ("MBYJRNL1") is still read: its entries and albums have no
// stamp, its images neither checksum nor folder.
//
// The run appends one record after each finished unit. A record cut short or changed (the
// program killed while writing) fails its length or CRC check; it and all that follows it are
// ignored. A record is at most 256 MiB: a longer length field is damage too.

struct JournalSite {
  std::string snsBaseUrl;
};

// One entry object as written: its bytes from "{" to "}", and the diary image URLs it added
// (its own images, then its comments'). stamp: the run that read it from the site.
struct JournalEntry {
  std::string editLink;
  std::string bytes;
  std::vector<std::string> imageUrls;
  std::uint32_t comments = 0;
  std::string stamp{};
};

// One album object as written, and the album image URLs it added (cover, then pictures).
struct JournalAlbum {
  std::string albumLink;
  std::string bytes;
  std::vector<std::string> imageUrls;
  std::uint32_t pictures = 0;
  std::string stamp{};
};

// An image stored complete: its size and CRC-32, and the image folder that holds it, empty for
// the run's own, else relative to the journal's folder or absolute (an earlier run's, carried
// forward by a resumed run). Without a checksum (first format) it is never trusted.
struct JournalImage {
  std::string url;
  std::string fileName;
  std::uint64_t size = 0;
  std::optional<std::uint32_t> crc32{};
  std::string folder{};
};

// An earlier run of the chain a resumed run goes on from, named whether or not it read anything,
// so that the run that completes the chain replaces every one of them.
struct JournalRun {
  std::string stamp;
};

using JournalRecord =
    std::variant<JournalSite, JournalEntry, JournalAlbum, JournalImage, JournalRun>;

// The first bytes of every journal: the magic and the site record.
std::string journalStart(const std::string& snsBaseUrl);
// One framed record, ready to append; empty for a record longer than a journal holds (its unit
// is then read from the site again on resume). An image needs its checksum.
std::string encodeJournalRecord(const JournalRecord& record);

// CRC-32 (zlib's) of data following crc over what came before it; 0 to begin.
std::uint32_t updateCrc32(std::uint32_t crc, std::string_view data);

struct JournalContents {
  std::string snsBaseUrl;
  std::vector<JournalRecord> records;  // the intact records after the site record, in order
  std::size_t intactSize = 0;          // bytes up to the end of the last intact record
};

// Reads the intact records of a journal. Throws ExportError naming `name` when it does not start
// with the magic and an intact site record.
JournalContents decodeJournal(std::string_view bytes, const std::string& name);

// Reads the journal file at path: only a regular file, its magic checked before anything else is
// read, then one record at a time, never more than a record and what the file holds. Throws
// ExportError naming the file, also when its intact records pass 4 GiB.
JournalContents readJournal(const std::filesystem::path& path);
// Reads only the start of the journal file at path, for whether it can be resumed at all: its
// SNS base URL. Throws as readJournal does for a journal that does not start intact.
std::string readJournalSite(const std::filesystem::path& path);

}  // namespace mirebay
