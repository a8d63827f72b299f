/*
 * Lists the albums, then writes one JSON object per album into the export document. readAlbumLinks
 * pages through the album list from page 1. For each link, exportAlbums either writes back the
 * bytes an earlier run recorded, when that album's image names can still be claimed, or reads the
 * album's pages through readAlbum, which copies what it writes so the journal can record it. Each
 * album's image URLs are appended to albumImageUrls in album order, for the image download that
 * follows.
 */
#include "run/albums_phase.h"

#include "document/document_objects.h"
#include "model/records.h"
#include "model/run_status.h"
#include "pages/album_pages.h"
#include "run/export_run_state.h"
#include "run/paged_list.h"

namespace mirebay {

namespace {

// Writes the album object as its pages are read; its cover and pictures go to the record.
void readAlbum(ExportRun& run, JsonWriter& writer, JournalAlbum& recorded) {
  const std::string& baseUrl = run.settings().snsBaseUrl;
  const std::string& albumLink = recorded.albumLink;
  auto writePictures = [&](const std::vector<AlbumPicture>& pictures) {
    for (const AlbumPicture& picture : pictures) {
      writePicture(writer, picture, run.imageNames());
      ++run.summary().pictures;
      ++recorded.pictures;
      recorded.imageUrls.push_back(picture.image);
    }
  };

  // Opened before the page is fetched: a failure on this album leaves "{}".
  writer.startCopy();
  writer.writeStartObject();
  const std::string albumPage = run.fetchPage(albumLink);
  const Album album = parseAlbum(baseUrl, albumPage, albumLink);
  if (!album.cover.empty()) recorded.imageUrls.push_back(album.cover);
  writeAlbumHead(writer, album, run.imageNames());

  // Each picture is reduced to its image URL and description joined by a newline, as the items a
  // page gives to pageThrough.
  auto shownItems = [](const std::vector<AlbumPicture>& pictures) {
    ShownItems shown;
    for (const AlbumPicture& picture : pictures)
      shown.push_back(picture.image + '\n' + picture.description);
    return shown;
  };
  const std::vector<AlbumPicture> pictures = parseAlbumPictures(baseUrl, albumPage);
  writePictures(pictures);
  // An album page without pictures is paged no further. Otherwise the first page's items are
  // handed in as already read, and paging starts at page 2 through "&page=".
  if (!pictures.empty()) {
    static constexpr SiteList kPictures{"album page", "a page of the album's pictures",
                                        "a picture (\"写真を編集\")", "page_fh_album_list"};
    pageThrough(
        kPictures, 2, [&](int page) { return albumLink + "&page=" + std::to_string(page); },
        [&](const std::string& pageUrl) { return run.fetchPage(pageUrl); },
        [&](const std::string&, const std::string& text) {
          const std::vector<AlbumPicture> more = parseAlbumPictures(baseUrl, text);
          writePictures(more);
          return shownItems(more);
        },
        shownItems(pictures));
  }
  // This array is not opened in this function: it is left open by the head written above, and the
  // pictures go inside it.
  writer.writeEndArray();
  writer.writeEndObject();
  // These bytes are what the journal records and what a resumed run writes back unchanged.
  recorded.bytes = writer.takeCopy();
}

}  // namespace

std::vector<std::string> readAlbumLinks(ExportRun& run) {
  const std::string& baseUrl = run.settings().snsBaseUrl;
  std::vector<std::string> albumLinks;
  run.progress().startPhase(RunPhase::AlbumListing);
  pageThrough(
      kAlbumList, 1,
      [&](int page) { return baseUrl + "?m=pc&a=page_fh_album_list&page=" + std::to_string(page); },
      [&](const std::string& pageUrl) { return run.fetchPage(pageUrl); },
      [&](const std::string&, const std::string& text) {
        std::vector<std::string> links = parseAlbumLinks(baseUrl, text);
        albumLinks.insert(albumLinks.end(), links.begin(), links.end());
        // Progress counts the links gathered so far, over all list pages.
        run.progress().itemDone(albumLinks.size());
        return links;
      });
  return albumLinks;
}

void exportAlbums(ExportRun& run, JsonWriter& writer, const std::vector<std::string>& albumLinks,
                  std::vector<std::string>& albumImageUrls) {
  run.progress().startPhase(RunPhase::Albums, albumLinks.size());
  const ResumeSource* earlier = run.resumeSource();

  for (const std::string& albumLink : albumLinks) {
    JournalAlbum recorded;
    // reused ends up null when the earlier run has no record of this album or its image names
    // cannot be claimed; the album is then read afresh.
    const Reusable<JournalAlbum>* reused = earlier ? earlier->album(albumLink) : nullptr;
    // Its images keep the names its bytes give them, unless this run gave one to another URL.
    if (reused && !run.imageNames().claim(reused->record.imageUrls, reused->imageNames))
      reused = nullptr;
    if (reused) {
      recorded = reused->record;
      writer.writeRecordedValue(recorded.bytes);
      // A reused album's pages are not read, so it is counted from its record.
      run.summary().pictures += static_cast<int>(recorded.pictures);
      ++run.summary().reusedAlbums;
      run.noteReused(recorded.stamp);
    } else {
      recorded.albumLink = albumLink;
      recorded.stamp = run.stamp();
      readAlbum(run, writer, recorded);
    }
    albumImageUrls.insert(albumImageUrls.end(), recorded.imageUrls.begin(),
                          recorded.imageUrls.end());
    if (!reused) run.record(recorded, false);  // a reused one is in the journal from its start
    ++run.summary().albums;
    // Progress reports the running count of album image URLs and whether this album came from the
    // earlier run.
    run.progress().itemDone(albumImageUrls.size(), reused != nullptr);
  }
}

}  // namespace mirebay
