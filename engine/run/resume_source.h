#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "document/journal_records.h"

namespace mirebay {

// What an earlier run left that a resumed run may use instead of reading the site again: the
// intact records of its journal and the complete files of its image folder, both found beside
// its export document. Nothing of the earlier run is changed.
class ResumeSource {
 public:
  // Throws ExportError when document is not named tavsns_<stamp>.txt, its journal is missing or
  // damaged at its start, or the journal was made for another SNS base URL than snsBaseUrl.
  ResumeSource(const std::filesystem::path& document, const std::string& snsBaseUrl);

  const std::string& stamp() const { return m_stamp; }
  // The folder that holds the earlier document.
  const std::filesystem::path& folder() const { return m_folder; }

  // The recorded entry or album of a link; nullptr when the journal holds none, or when its
  // date-times would now be written otherwise (the machine's time zone changed).
  const JournalEntry* entry(const std::string& editLink) const;
  const JournalAlbum* album(const std::string& albumLink) const;

  struct StoredImage {
    std::filesystem::path file;
    std::uint64_t size;
  };
  // The earlier file for url when the journal recorded it stored, the file still has the
  // recorded size, and no later record gave its file name to another URL.
  std::optional<StoredImage> storedImage(const std::string& url) const;

 private:
  std::string m_stamp;
  std::filesystem::path m_folder;
  std::filesystem::path m_imageFolder;
  std::unordered_map<std::string, JournalEntry> m_entries;
  std::unordered_map<std::string, JournalAlbum> m_albums;
  std::unordered_map<std::string, JournalImage> m_lastImageByName;
};

}  // namespace mirebay
