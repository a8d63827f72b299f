#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mirebay {

struct ArchiveResult {
  std::filesystem::path indexPage;
  int entries = 0;
  int comments = 0;
  int albums = 0;
  int pictures = 0;                        // album pictures
  std::vector<std::string> missingImages;  // image names without a file, each once
  std::string cut;                         // what a document cut off lacks; empty when whole
};

// Writes the offline archive of the export document "tavsns_<stamp>.txt" beside it: the folder
// "tavsns_<stamp>_archive/" with index.html, the entry index (a page a year), one page per month
// (split when long), an albums page, one page per album and one per album picture, all pointing
// by relative links into the image folder "<stamp>/" beside the document. An existing archive of
// the same name is replaced. Throws ArchiveError (a std::runtime_error) when the document cannot be
// read or does not parse, or a page cannot be written. Missing images are no error: their pages
// show a placeholder; nor is a document cut off, whose archive holds the entries and albums
// completed before the cut.
ArchiveResult writeArchive(const std::filesystem::path& documentPath);

}  // namespace mirebay
