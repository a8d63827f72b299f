#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirebay::demo {

// A PNG file of 8-bit RGB pixels, rows top to bottom (width × height × 3 bytes).
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// One 64×48 PNG per demo image file name, each in its own colours, keyed by file name.
std::map<std::string, std::string> makeDemoImages();

}  // namespace mirebay::demo
