/*
 * Makes the demo site's image files from code rather than stored pictures. Each name from
 * demoImageNames() gets a 64×48 gradient with a pale disc, placed and coloured by the name's
 * position in the list. encodePng turns the pixels into a PNG with one IHDR, one IDAT and one IEND
 * chunk, compressing the scanlines with zlib.
 */
#include "demo_images.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>

#include "demo_content.h"

namespace mirebay::demo {

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// PNG stores multi-byte integers most significant byte first, so 0x0102 is written as the bytes 00
// 00 01 02.
void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The chunk CRC covers the type and the data but not the length, which is why the type's start
  // is recorded after the length is written.
  const std::size_t typeStart = out.size();
  out.append(type, 4).append(data);
  const auto* crcBytes = reinterpret_cast<const Bytef*>(out.data() + typeStart);
  appendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(crc32(0, nullptr, 0), crcBytes, uInt(out.size() - typeStart))));
}

struct Rgb {
  double red, green, blue;
};

Rgb fromHsv(double hue, double saturation, double value) {
  const double c = value * saturation;
  const double h = hue / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  const double m = value - c;
  Rgb rgb{0, 0, 0};
  // The integer part of h picks the 60-degree sector of the colour wheel. A hue of 360 gives h =
  // 6, which wraps to sector 0.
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
  return {rgb.red + m, rgb.green + m, rgb.blue + m};
}

// A vertical gradient in the image's own hue with a pale disc whose place also depends on the
// index, so no two demo images look alike.
std::vector<std::uint8_t> demoPixels(int index) {
  // Stepping the hue by about 137.5 degrees per index spreads neighbouring images around the
  // colour wheel. The disc centre stays within x 12–51 and y 10–37.
  const double hue = std::fmod(index * 137.508, 360.0);
  const double discX = 12 + (index * 11) % 40;
  const double discY = 10 + (index * 7) % 28;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    // Brightness falls linearly from 0.95 on the top row to 0.65 on the bottom row.
    const Rgb shade = fromHsv(hue, 0.55, 0.95 - 0.3 * y / (kHeight - 1));
    for (int x = 0; x < kWidth; ++x) {
      const bool inDisc = std::hypot(x - discX, y - discY) < 8.0;
      const Rgb pixel = inDisc ? Rgb{0.98, 0.97, 0.9} : shade;
      rgb.push_back(std::uint8_t(std::lround(pixel.red * 255)));
      rgb.push_back(std::uint8_t(std::lround(pixel.green * 255)));
      rgb.push_back(std::uint8_t(std::lround(pixel.blue * 255)));
    }
  }
  return rgb;
}

}  // namespace

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  const std::size_t rowBytes = std::size_t(width) * 3;
  // The pixel data must be exactly width × height × 3 bytes; for 64×48 that is 9216 bytes.
  if (width <= 0 || height <= 0 || rgb.size() != rowBytes * height)
    throw std::invalid_argument("EncodePng: pixel data does not fit " + std::to_string(width) +
                                "x" + std::to_string(height));
  // Every scanline starts with filter type 0 (none).
  std::string raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    // A zero byte starts each row, which is filter type 0.
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(rgb.data()) + y * rowBytes, rowBytes);
  }
  // compressBound gives the largest size the compressed data can reach. compress2 writes the real
  // size back into packedSize, and the string is then cut to it.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("EncodePng: zlib could not compress the pixel data");
  packed.resize(packedSize);

  std::string header;
  appendBigEndian(header, std::uint32_t(width));
  appendBigEndian(header, std::uint32_t(height));
  header += {8, 2, 0, 0, 0};  // bit depth 8, colour type RGB, deflate, no filter set, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

std::map<std::string, std::string> makeDemoImages() {
  std::map<std::string, std::string> images;
  int index = 0;
  for (const std::string& name : demoImageNames())
    images.emplace(name, encodePng(kWidth, kHeight, demoPixels(index++)));
  return images;
}

}  // namespace mirebay::demo
