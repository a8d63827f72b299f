#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirebay::demo {

// A PNG file of 8-bit RGB pixels, rows top to bottom (AWidth × AHeight × 3 bytes).
std::string EncodePng(int AWidth, int AHeight, const std::vector<std::uint8_t>& ARgb);

// One 64×48 PNG per demo image file name, each in its own colours, keyed by file name.
std::map<std::string, std::string> MakeDemoImages();

}  // namespace mirebay::demo
