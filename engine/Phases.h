#pragma once

#include "ExportRun.h"

namespace mirebay {

// The phases of a run, in their order. Each writes to the open document where it has a part
// of it and appends to the image URL lists that later phases download.
TStringList ReadDiaryListing(TExportRun& ARun, const TProgressProc& AProgress);
void ExportEntries(TExportRun& ARun, TJsonWriter& AWriter, const TStringList& AEditLinks,
                   TStringList& ADiaryImageURLs);
void DownloadImages(TExportRun& ARun, const TStringList& AImageURLs);
TStringList ReadAlbumLinks(TExportRun& ARun);
void ExportAlbums(TExportRun& ARun, TJsonWriter& AWriter, const TStringList& AAlbumLinks,
                  TStringList& AAlbumImageURLs);

}  // namespace mirebay
