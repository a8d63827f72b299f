/*
 * Builds the demo site's pictures as in-memory PNG files. DemoPixels paints each 64×48 RGB image
 * from an index, using FromHsv for the row colours. EncodePng wraps raw rows in a PNG container
 * with zlib-compressed data and CRC-checked chunks. MakeDemoImages pairs each name from
 * DemoImageNames with the image for its position in that list, so reordering the demo content
 * changes which picture a file name gets.
 */
#include "DemoImages.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>

#include "DemoContent.h"

namespace mirebay::demo {

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Writes the value most significant byte first, as PNG requires for sizes, lengths and CRCs; 300
// becomes the bytes 00 00 01 2C.
void AppendBigEndian(std::string& AOut, std::uint32_t AValue) {
  for (int shift = 24; shift >= 0; shift -= 8) AOut.push_back(char((AValue >> shift) & 0xFF));
}

// Lays out one chunk as data length, four type bytes, data, then CRC. The length counts only the
// data, while the CRC covers type and data, which is why typeStart is taken before appending them.
// Only the four letters of AType are written, not its terminating null.
void AppendChunk(std::string& AOut, const char (&AType)[5], const std::string& AData) {
  AppendBigEndian(AOut, static_cast<std::uint32_t>(AData.size()));
  const std::size_t typeStart = AOut.size();
  AOut.append(AType, 4).append(AData);
  const auto* crcBytes = reinterpret_cast<const Bytef*>(AOut.data() + typeStart);
  // crc32(0, nullptr, 0) yields zlib's starting CRC value, so each chunk's checksum begins fresh.
  AppendBigEndian(AOut, static_cast<std::uint32_t>(
                            crc32(crc32(0, nullptr, 0), crcBytes, uInt(AOut.size() - typeStart))));
}

struct TRgb {
  double R, G, B;
};

// Converts a hue in degrees and saturation and value in 0..1 to RGB components in 0..1. The
// integer part of hue/60 picks the sextant: hue 137.508 gives h ≈ 2.29, case 2, so green is the
// strongest channel and blue gets the smaller share x.
TRgb FromHsv(double AHue, double ASaturation, double AValue) {
  const double c = AValue * ASaturation;
  const double h = AHue / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  const double m = AValue - c;
  TRgb rgb{0, 0, 0};
  // The % 6 folds a hue of exactly 360 back into case 0.
  switch (int(h) % 6) {
    case 0:
      rgb = {c, x, 0};
      break;
    case 1:
      rgb = {x, c, 0};
      break;
    case 2:
      rgb = {0, c, x};
      break;
    case 3:
      rgb = {0, x, c};
      break;
    case 4:
      rgb = {x, 0, c};
      break;
    default:
      rgb = {c, 0, x};
      break;
  }
  return {rgb.R + m, rgb.G + m, rgb.B + m};
}

// A vertical gradient in the image's own hue with a pale disc whose place also depends on the
// index, so no two demo images look alike.
std::vector<std::uint8_t> DemoPixels(int AIndex) {
  // Index 1 gives hue 137.508 and a disc centre of (23, 17). The moduli keep the centre within x
  // 12..51 and y 10..37, so a radius-8 disc always lies fully inside the 64×48 image.
  const double hue = std::fmod(AIndex * 137.508, 360.0);
  const double discX = 12 + (AIndex * 11) % 40;
  const double discY = 10 + (AIndex * 7) % 28;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    // Value fades from 0.95 on the top row to 0.65 on the bottom row (y 47), so every pixel of a
    // row outside the disc has the same shade.
    const TRgb shade = FromHsv(hue, 0.55, 0.95 - 0.3 * y / (kHeight - 1));
    for (int x = 0; x < kWidth; ++x) {
      const bool inDisc = std::hypot(x - discX, y - discY) < 8.0;
      const TRgb pixel = inDisc ? TRgb{0.98, 0.97, 0.9} : shade;
      // Components never exceed 1.0, so scaling by 255 and rounding stays within a byte; the
      // disc's 0.98 becomes 250.
      rgb.push_back(std::uint8_t(std::lround(pixel.R * 255)));
      rgb.push_back(std::uint8_t(std::lround(pixel.G * 255)));
      rgb.push_back(std::uint8_t(std::lround(pixel.B * 255)));
    }
  }
  return rgb;
}

}  // namespace

std::string EncodePng(int AWidth, int AHeight, const std::vector<std::uint8_t>& ARgb) {
  const std::size_t rowBytes = std::size_t(AWidth) * 3;
  // ARgb must hold exactly AWidth × AHeight × 3 bytes; a 64×48 image needs 9216.
  if (AWidth <= 0 || AHeight <= 0 || ARgb.size() != rowBytes * AHeight)
    throw std::invalid_argument("EncodePng: pixel data does not fit " + std::to_string(AWidth) +
                                "x" + std::to_string(AHeight));
  // Every scanline starts with filter type 0 (none).
  std::string raw;
  // Each row gains one filter byte, so 64×48 gives 193 × 48 = 9264 bytes.
  raw.reserve((rowBytes + 1) * AHeight);
  for (int y = 0; y < AHeight; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(ARgb.data()) + y * rowBytes, rowBytes);
  }
  // compressBound gives zlib's worst-case output size, so the buffer never has to grow; compress2
  // writes the real size back into packedSize, and the string is cut to it below.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("EncodePng: zlib could not compress the pixel data");
  packed.resize(packedSize);

  std::string header;
  AppendBigEndian(header, std::uint32_t(AWidth));
  AppendBigEndian(header, std::uint32_t(AHeight));
  header += {8, 2, 0, 0, 0};  // bit depth 8, colour type RGB, deflate, no filter set, no interlace

  // The eight-byte PNG signature must come first, then IHDR, the image data, and IEND last.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

std::map<std::string, std::string> MakeDemoImages() {
  std::map<std::string, std::string> images;
  int index = 0;
  for (const std::string& name : DemoImageNames())
    images.emplace(name, EncodePng(kWidth, kHeight, DemoPixels(index++)));
  return images;
}

}  // namespace mirebay::demo
