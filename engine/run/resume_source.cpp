#include "run/resume_source.h"

#include <optional>
#include <set>
#include <variant>

#include "document/document_names.h"
#include "document/image_names.h"
#include "document/recorded_dates.h"
#include "document/recorded_objects.h"
#include "io/file_reuse.h"
#include "io/file_system.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The records whose bytes are one object of the document's shape go to reusable, with their
// image names; the others to others, carried as they are and never reused.
template <typename Record>
void sortOut(std::map<std::string, Record>& records,
             std::map<std::string, Reusable<Record>>& reusable,
             std::vector<JournalRecord>& others) {
  for (auto& [link, record] : records) {
    if (std::optional<std::vector<std::string>> names = recordedImageNames(record))
      reusable.emplace(link, Reusable<Record>{std::move(record), std::move(*names)});
    else
      others.push_back(std::move(record));
  }
}

}  // namespace

ResumeSource::ResumeSource(const std::filesystem::path& document, const std::string& snsBaseUrl) {
  const std::optional<std::string> stamp = documentStamp(document);
  if (!stamp)
    throw ExportError("cannot resume from " + document.string() + ": not an export document (" +
                      documentPath({}, "<stamp>").string() + ")");
  m_stamp = *stamp;
  // Absolute: the folders carried forward must not depend on where a later run starts.
  m_folder = absoluteNormalPath(document).parent_path();
  m_imageFolder = imageFolderPath(m_folder, m_stamp);

  const std::filesystem::path journal = journalOf(document);
  if (!pathExists(journal))
    throw ExportError("cannot resume from " + document.string() + ": its journal " +
                      journal.string() + " is missing (a run removes it once it is complete)");
  const JournalContents contents = readJournal(journal);
  if (contents.snsBaseUrl != snsBaseUrl)
    throw ExportError("cannot resume from " + document.string() + ": its journal was made for " +
                      "the SNS base URL " + contents.snsBaseUrl + ", not " + snsBaseUrl);

  // A journal of the first format names no run: its own read what it holds.
  auto stamped = [&](auto unit) {
    if (unit.stamp.empty()) unit.stamp = m_stamp;
    return unit;
  };
  // The last record of a link is the one its run wrote last.
  std::map<std::string, JournalEntry> entries;
  std::map<std::string, JournalAlbum> albums;
  for (const JournalRecord& record : contents.records) {
    if (const auto* entry = std::get_if<JournalEntry>(&record)) {
      const JournalEntry& unit =
          entries.insert_or_assign(entry->editLink, stamped(*entry)).first->second;
      m_recorded.entries[unit.stamp].insert(unit.editLink);
    } else if (const auto* album = std::get_if<JournalAlbum>(&record)) {
      const JournalAlbum& unit =
          albums.insert_or_assign(album->albumLink, stamped(*album)).first->second;
      m_recorded.albums[unit.stamp].insert(unit.albumLink);
    } else if (const auto* image = std::get_if<JournalImage>(&record)) {
      const std::filesystem::path folder =
          image->folder.empty() ? m_imageFolder : (m_folder / image->folder).lexically_normal();
      m_recorded.images[folder].insert(image->url);
      // Without a checksum (first format) a file of the right size may still hold other bytes
      // (zeros after a power loss): never trusted. A name that is not a plain file name would
      // reach outside its folder.
      if (!image->crc32 || imageNameProblem(image->fileName)) continue;
      m_images[image->fileName].insert_or_assign(folder, *image);
      m_namesOfUrl[image->url].insert(image->fileName);
    } else if (const auto* run = std::get_if<JournalRun>(&record)) {
      m_chain.insert(run->stamp);
    }
  }
  sortOut(entries, m_entries, m_unusable);
  sortOut(albums, m_albums, m_unusable);
}

const Reusable<JournalEntry>* ResumeSource::entry(const std::string& editLink) const {
  const Reusable<JournalEntry>* recorded = find(m_entries, editLink);
  return recorded && datesWrittenAlike(recorded->record.bytes) ? recorded : nullptr;
}

const Reusable<JournalAlbum>* ResumeSource::album(const std::string& albumLink) const {
  const Reusable<JournalAlbum>* recorded = find(m_albums, albumLink);
  return recorded && datesWrittenAlike(recorded->record.bytes) ? recorded : nullptr;
}

std::vector<ResumeSource::StoredImage> ResumeSource::storedImages(const std::string& url) const {
  std::vector<StoredImage> stored;
  const auto names = m_namesOfUrl.find(url);
  if (names == m_namesOfUrl.end()) return stored;
  for (const std::string& name : names->second) {
    for (const auto& [folder, image] : m_images.at(name)) {
      if (image.url != url) continue;
      StoredImage candidate{folder / image.fileName, image.size, *image.crc32};
      if (regularFileSize(candidate.file) != image.size) continue;
      if (folder == m_imageFolder)
        stored.insert(stored.begin(), candidate);
      else
        stored.push_back(candidate);
    }
  }
  return stored;
}

std::vector<JournalRecord> ResumeSource::carriedRecords(
    const std::filesystem::path& outputFolder) const {
  std::vector<JournalRecord> records;
  for (const auto& [link, entry] : m_entries) records.push_back(entry.record);
  for (const auto& [link, album] : m_albums) records.push_back(album.record);
  records.insert(records.end(), m_unusable.begin(), m_unusable.end());
  for (const auto& [name, byFolder] : m_images) {
    for (const auto& [folder, image] : byFolder) {
      JournalImage carried = image;
      // Beside the new journal by name only, so that moving the whole output folder keeps it.
      const bool beside = isSameFile(folder.parent_path(), outputFolder);
      carried.folder = beside ? folder.filename().string() : folder.string();
      records.push_back(std::move(carried));
    }
  }
  for (const std::string& stamp : m_chain) records.push_back(JournalRun{stamp});
  records.push_back(JournalRun{m_stamp});
  return records;
}

std::vector<std::filesystem::path> ResumeSource::earlierRunDocuments() const {
  std::set<std::string> stamps = m_chain;
  for (const auto& [link, entry] : m_entries) stamps.insert(entry.record.stamp);
  for (const auto& [link, album] : m_albums) stamps.insert(album.record.stamp);
  for (const JournalRecord& record : m_unusable) {
    if (const auto* entry = std::get_if<JournalEntry>(&record)) stamps.insert(entry->stamp);
    if (const auto* album = std::get_if<JournalAlbum>(&record)) stamps.insert(album->stamp);
  }
  stamps.erase(m_stamp);
  std::vector<std::filesystem::path> documents;
  for (const std::string& stamp : stamps) documents.push_back(documentPath(m_folder, stamp));
  return documents;
}

}  // namespace mirebay
