#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_records.h"

namespace mirebay {

// An export document read back, as far as it goes.
struct ExportDocument {
  std::vector<DocumentEntry> entries;
  std::vector<DocumentAlbum> albums;
  // A finished run always writes both keys; a run that failed among the entries leaves no
  // "albums".
  bool complete = false;
  // For a document cut off (a run killed while writing it), what was cut; empty otherwise.
  std::string cut;
};

// Reads what the text holds; values of the wrong type read like missing keys, so a damaged
// document still gives what it can. A text that ends early, inside its root object, is read up to
// its last complete entry or album; so is one whose tail is zero bytes (its length reached the
// disk, its last blocks did not). Throws ExportError of the file kind, naming sourceName, when
// the text is not JSON or its root is not an object.
ExportDocument parseExportDocument(std::string_view text, const std::string& sourceName);
// Reads only a regular file, of at most a few GiB, in pieces.
ExportDocument readExportDocument(const std::filesystem::path& path);

}  // namespace mirebay
