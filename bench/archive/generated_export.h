#pragma once

#include <filesystem>

namespace mirebay::bench {

struct GeneratedExport {
  std::filesystem::path document;
  int entries = 0;
  int imageNames = 0;
};

// A large member's export in folder: 10,000 entries over ten years, each with a body of some
// 600 characters of site markup, two images and a comment (every other one with a photo), and
// 100 albums of 50 pictures: 30,000 image names, each with a small PNG file behind it.
GeneratedExport generateExport(const std::filesystem::path& folder);

}  // namespace mirebay::bench
