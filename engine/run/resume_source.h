#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/journal_records.h"

namespace mirebay {

// A recorded entry or album that may be written again as it is: its record, and the name its
// bytes give each of the record's image URLs.
template <typename Record>
struct Reusable {
  Record record;
  std::vector<std::string> imageNames;
};

// What an earlier run left that a resumed run may use instead of reading the site again: the
// intact records of its journal and the complete files of the image folders they name (its own,
// and those of the runs it was itself resumed from), both found beside its export document.
// Nothing of the earlier runs is changed.
class ResumeSource {
 public:
  // Throws ExportError when document is not named tavsns_<stamp>.txt, its journal is missing,
  // not a regular file or damaged at its start, or the journal was made for another SNS base URL
  // than snsBaseUrl.
  ResumeSource(const std::filesystem::path& document, const std::string& snsBaseUrl);

  const std::string& stamp() const { return m_stamp; }
  // The folder that holds the earlier document.
  const std::filesystem::path& folder() const { return m_folder; }

  // The recorded entry or album of a link, its stamp that of the run that read it; nullptr when
  // the journal holds none, or when its date-times would now be written otherwise (the machine's
  // time zone changed) or its bytes are not one object of the document's shape (such a record is
  // only carried).
  const Reusable<JournalEntry>* entry(const std::string& editLink) const;
  const Reusable<JournalAlbum>* album(const std::string& albumLink) const;

  struct StoredImage {
    std::filesystem::path file;
    std::uint64_t size;
    std::uint32_t crc32;
  };
  // The earlier files that may hold url's body, the earlier run's own first: each recorded with
  // a checksum as stored from url, by the last record that named the file in its folder, and
  // still of the recorded size. Whoever copies one checks the checksum.
  std::vector<StoredImage> storedImages(const std::string& url) const;

  // All of the journal a run writing into outputFolder takes over, for its own journal: every
  // entry and album, every image with a checksum, its folder named as seen from there, and the
  // runs of the chain, this one last.
  std::vector<JournalRecord> carriedRecords(const std::filesystem::path& outputFolder) const;

  // The documents beside the earlier one of the runs it was itself resumed from: those its
  // journal names and those that read an entry or album it carries; the rest of the chain that a
  // complete run replaces.
  std::vector<std::filesystem::path> earlierRunDocuments() const;

  // Everything the journal records, reusable or not: the links of the entries and albums by the
  // stamp of the run that read them, and the URLs of the images by the folder they were stored in.
  struct Recorded {
    std::map<std::string, std::set<std::string>> entries;
    std::map<std::string, std::set<std::string>> albums;
    std::map<std::filesystem::path, std::set<std::string>> images;
  };
  const Recorded& recorded() const { return m_recorded; }

 private:
  std::string m_stamp;
  std::filesystem::path m_folder;
  std::filesystem::path m_imageFolder;
  std::map<std::string, Reusable<JournalEntry>> m_entries;
  std::map<std::string, Reusable<JournalAlbum>> m_albums;
  // Entries and albums whose bytes are not of the document's shape.
  std::vector<JournalRecord> m_unusable;
  // The last image recorded under each file name, by file name and then by image folder.
  std::map<std::string, std::map<std::filesystem::path, JournalImage>> m_images;
  // The file names recorded for each URL.
  std::map<std::string, std::set<std::string>> m_namesOfUrl;
  Recorded m_recorded;
  // The stamps of the runs the earlier one was itself resumed from, as its journal names them.
  std::set<std::string> m_chain;
};

}  // namespace mirebay
