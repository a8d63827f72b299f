#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

// An export document read back. Texts are the site's page source, markup and entities included.
// A document left by a failed run may lack keys; those read as empty.
struct ArchiveComment {
  std::string createdAt;
  std::string name;
  std::string body;
  std::vector<std::string> images;
};

struct ArchiveEntry {
  std::string subject;
  std::string body;
  std::vector<std::string> images;
  std::string category;
  std::string flag;
  std::string createdAt;
  std::vector<ArchiveComment> comments;
};

struct ArchivePicture {
  std::string filename;
  std::string description;
};

struct ArchiveAlbum {
  std::string subject;
  std::string description;
  std::string cover;
  std::string flag;
  std::string createdAt;
  std::vector<ArchivePicture> images;
};

struct ArchiveDocument {
  std::vector<ArchiveEntry> entries;
  std::vector<ArchiveAlbum> albums;
  // A finished run always writes both keys; a run that failed among the entries leaves no
  // "albums".
  bool complete = false;
  // For a document cut off (a run killed while writing it), what was cut; empty otherwise.
  std::string cut;
};

// Throws ArchiveError when the text is not JSON or its root is not an object. A text that ends
// early, inside its root object, is read up to its last complete entry or album.
ArchiveDocument parseArchiveDocument(std::string_view text, const std::string& sourceName);
// Reads only a regular file, of at most a few GiB, in pieces.
ArchiveDocument readArchiveDocument(const std::filesystem::path& path);

}  // namespace mirebay
