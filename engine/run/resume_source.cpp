#include "run/resume_source.h"

#include <variant>

#include "document/document_names.h"
#include "document/recorded_dates.h"
#include "io/file_reuse.h"
#include "io/journal_file.h"
#include "model/export_error.h"
#include "model/links.h"

namespace mirebay {

namespace {

template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

ResumeSource::ResumeSource(const std::filesystem::path& document, const std::string& snsBaseUrl) {
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  if (document.extension() != ".txt" || !stamp)
    throw ExportError("cannot resume from " + document.string() +
                      ": not an export document (tavsns_<stamp>.txt)");
  m_stamp = *stamp;
  m_folder = document.has_parent_path() ? document.parent_path() : ".";
  m_imageFolder = m_folder / m_stamp;

  std::filesystem::path journal = document;
  journal.replace_extension(".journal");
  std::error_code ignored;
  if (!std::filesystem::exists(journal, ignored))
    throw ExportError("cannot resume from " + document.string() + ": its journal " +
                      journal.string() + " is missing (a run removes it once it is complete)");
  const JournalContents contents = decodeJournal(readJournalFile(journal), journal.string());
  if (contents.snsBaseUrl != snsBaseUrl)
    throw ExportError("cannot resume from " + document.string() + ": its journal was made for " +
                      "the SNS base URL " + contents.snsBaseUrl + ", not " + snsBaseUrl);

  for (const JournalRecord& record : contents.records) {
    if (const auto* entry = std::get_if<JournalEntry>(&record))
      m_entries.insert_or_assign(entry->editLink, *entry);
    else if (const auto* album = std::get_if<JournalAlbum>(&record))
      m_albums.insert_or_assign(album->albumLink, *album);
    else if (const auto* image = std::get_if<JournalImage>(&record))
      m_lastImageByName.insert_or_assign(image->fileName, *image);
  }
}

const JournalEntry* ResumeSource::entry(const std::string& editLink) const {
  const JournalEntry* recorded = find(m_entries, editLink);
  return recorded && datesWrittenAlike(recorded->bytes) ? recorded : nullptr;
}

const JournalAlbum* ResumeSource::album(const std::string& albumLink) const {
  const JournalAlbum* recorded = find(m_albums, albumLink);
  return recorded && datesWrittenAlike(recorded->bytes) ? recorded : nullptr;
}

std::optional<ResumeSource::StoredImage> ResumeSource::storedImage(const std::string& url) const {
  const JournalImage* image = find(m_lastImageByName, extractImageFileName(url));
  if (!image || image->url != url) return std::nullopt;
  StoredImage stored{m_imageFolder / image->fileName, image->size};
  if (regularFileSize(stored.file) != image->size) return std::nullopt;
  return stored;
}

}  // namespace mirebay
