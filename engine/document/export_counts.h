#pragma once

#include <istream>
#include <optional>

namespace mirebay {

// What an export document holds: an earlier export's counts are the first guess at the albums
// before their list has been read.
struct ExportCounts {
  int entries = 0;
  int albums = 0;
  int pictures = 0;
  int covers = 0;
};

// Counts the entries, albums, pictures and album covers of an export document without holding
// it: empty when the text is not a well-formed document or holds no "albums" (its run failed
// before them).
std::optional<ExportCounts> countExport(std::istream& document);

}  // namespace mirebay
