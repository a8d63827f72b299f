/*
 * Reads every album link page by page, then writes one JSON object per album with its pictures. It
 * collects the cover and picture URLs for the caller as it goes.
 */
#include "DocumentObjects.h"
#include "Phases.h"

namespace mirebay {

TStringList ReadAlbumLinks(TExportRun& ARun) {
  const std::string& baseURL = ARun.Settings().SnsBaseURL;
  TStringList albumLinks;
  // Pages count from 1; the callback tells PageThrough whether the page held any album links.
  PageThrough(1, [&](int APage) {
    const std::string pageURL =
        baseURL + "?m=pc&a=page_fh_album_list&page=" + std::to_string(APage);
    const TStringList links = ParseAlbumLinks(baseURL, ARun.FetchPage(pageURL));
    albumLinks.insert(albumLinks.end(), links.begin(), links.end());
    return !links.empty();
  });
  return albumLinks;
}

void ExportAlbums(TExportRun& ARun, TJsonWriter& AWriter, const TStringList& AAlbumLinks,
                  TStringList& AAlbumImageURLs) {
  const std::string& baseURL = ARun.Settings().SnsBaseURL;
  TProgress& progress = ARun.Progress();
  // One progress step per album, with IncPos after each album is written.
  progress.IncStep(static_cast<std::int32_t>(AAlbumLinks.size()));

  auto writePictures = [&](const std::vector<TAlbumPicture>& APictures) {
    for (const TAlbumPicture& picture : APictures) {
      WritePicture(AWriter, picture);
      AAlbumImageURLs.push_back(picture.URL);
    }
  };

  for (const std::string& albumLink : AAlbumLinks) {
    // Opened before the page is fetched: a failure on this album leaves "{}".
    AWriter.WriteStartObject();
    const std::string albumPage = ARun.FetchPage(albumLink);
    const TAlbumData album = ParseAlbum(baseURL, albumPage, albumLink);
    if (!album.CoverURL.empty()) AAlbumImageURLs.push_back(album.CoverURL);
    WriteAlbumHead(AWriter, album);

    const std::vector<TAlbumPicture> pictures = ParseAlbumPictures(baseURL, albumPage);
    writePictures(pictures);
    // Page 1 is the album page itself; further pages are read from 2 only when it had pictures.
    if (!pictures.empty()) {
      PageThrough(2, [&](int APage) {
        const std::string pageURL = albumLink + "&page=" + std::to_string(APage);
        const std::vector<TAlbumPicture> more =
            ParseAlbumPictures(baseURL, ARun.FetchPage(pageURL));
        writePictures(more);
        return !more.empty();
      });
    }
    // Closes the "images" array that WriteAlbumHead left open, then the album object.
    AWriter.WriteEndArray();
    AWriter.WriteEndObject();
    progress.IncPos();
  }
}

}  // namespace mirebay
