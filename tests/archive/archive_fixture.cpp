/*
 * Builds export folders on disk for the archive tests. It provides a temporary folder that is
 * removed with its contents, a PNG writer that needs no image library, and JSON builders for
 * entries, comments, albums and pictures. ExportFolder places the document and its image folder
 * under names built from kStamp. Tests write the images first, then the document. sampleExport and
 * longMonth supply fixed contents: a small three-month export with one missing image, and a long
 * March whose images are written while it is built.
 */
#include "archive_fixture.h"

#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace mirebay::test {

namespace fs = std::filesystem;
using nlohmann::json;

TempFolder::TempFolder() {
  std::random_device random;
  // The random suffix keeps folders from separate runs apart.
  m_path = fs::temp_directory_path() / ("mirebay-archive-" + std::to_string(random()));
  fs::create_directories(m_path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Errors are ignored so that the destructor never throws.
  fs::remove_all(m_path, ignored);
}

namespace {

// The standard reflected CRC-32 that PNG chunks need. The table is built once, on the first call.
// For the empty string, the start and final XOR cancel out, giving 0.
std::uint32_t crc32(const std::string& bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> values{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  // Most significant byte first, as PNG lengths and the zlib trailer require. For example, 300
  // becomes 00 00 01 2C.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, const std::string& type, const std::string& data) {
  // The length counts only the data, while the CRC covers the type and data but not the length. An
  // IEND chunk is therefore 12 bytes.
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  appendBigEndian(out, crc32(type + data));
}

// zlib stream of stored (uncompressed) deflate blocks: no compressor needed for test images.
std::string storedZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t pos = 0;
  // Each stored block holds at most 65535 bytes: a final-block flag byte, then LEN and its one's
  // complement NLEN, both little-endian. The do-while emits one empty final block for empty input.
  // For example, 100000 bytes become blocks of 65535 and 34465.
  do {
    const std::size_t size = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + size == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(size & 0xFF);
    out += static_cast<char>(size >> 8);
    out += static_cast<char>(~size & 0xFF);
    out += static_cast<char>((~size >> 8) & 0xFF);
    out.append(raw, pos, size);
    pos += size;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, appended big-endian as the zlib trailer.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  appendBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string pngBytes(int width, int height, int hue) {
  std::string header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string raw;
  // Hue converted from degrees to radians for the cosines below.
  const double h = hue * 3.14159265 / 180;
  // A double converts only to an integer type that can hold it: go through unsigned char.
  auto channel = [](double value) {
    return static_cast<char>(static_cast<unsigned char>(std::clamp(value, 0.0, 255.0)));
  };
  for (int y = 0; y < height; ++y) {
    // Each row starts with filter byte 0 followed by 3 bytes per pixel. A 96×72 image gives 72 ×
    // 289 = 20808 raw bytes, a single stored block.
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      // Runs from 0.45 at the top-left toward 1.0 at the bottom-right, which gives the gradient.
      const double t = 0.45 + 0.35 * x / width + 0.2 * y / height;
      raw += channel(128 + 100 * std::cos(h) * t + 60 * t);
      raw += channel(128 + 100 * std::cos(h - 2.1) * t + 40 * t);
      raw += channel(128 + 100 * std::cos(h + 2.1) * t);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", storedZlib(raw));
  appendChunk(png, "IEND", "");
  return png;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Checked after writing: a failed open and a failed write both leave the stream bad, so both
  // throw.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string readText(const fs::path& path) {
  // Binary mode, so CR LF and UTF-8 bytes come back exactly as written.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

fs::path ExportFolder::documentPath() const {
  return m_folder / (std::string("tavsns_") + kStamp + ".txt");
}

fs::path ExportFolder::archiveFolder() const {
  return m_folder / (std::string("tavsns_") + kStamp + "_archive");
}

fs::path ExportFolder::writeDocument(const json& document) const {
  // The run's writer: two-space indentation and CR LF line breaks, non-ASCII as UTF-8.
  std::string text = document.dump(2);
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return writeDocumentText(crlf);
}

fs::path ExportFolder::writeDocumentText(const std::string& text) const {
  writeText(documentPath(), text);
  return documentPath();
}

void ExportFolder::addImage(const std::string& name, int width, int height) const {
  fs::create_directories(imageFolder());
  // The hue comes from the name's CRC mod 360, so each file keeps the same colour from run to run.
  writeText(imageFolder() / name, pngBytes(width, height, static_cast<int>(crc32(name) % 360)));
}

void ExportFolder::addImages(const std::vector<std::string>& names) const {
  for (const std::string& name : names) addImage(name);
}

json entry(const std::string& subject, const std::string& createdAt, const std::string& body,
           std::vector<std::string> images, json comments, const std::string& flag,
           const std::string& category) {
  return json{{"subject", subject},
              {"body", body},
              {"images", images},
              {"category", category},
              {"flag", flag},
              {"created_at", createdAt},
              {"comments", std::move(comments)}};
}

json comment(const std::string& name, const std::string& createdAt, const std::string& body,
             std::vector<std::string> images) {
  return json{{"created_at", createdAt}, {"name", name}, {"body", body}, {"images", images}};
}

json album(const std::string& subject, const std::string& createdAt, const std::string& cover,
           json pictures, const std::string& description, const std::string& flag) {
  return json{{"subject", subject}, {"description", description}, {"cover", cover},
              {"flag", flag},       {"created_at", createdAt},    {"images", std::move(pictures)}};
}

json picture(const std::string& filename, const std::string& description) {
  return json{{"filename", filename}, {"description", description}};
}

json document(json entries, json albums) {
  return json{{"entries", std::move(entries)}, {"albums", std::move(albums)}};
}

// Every referenced image except missingImage is listed in images. The first album's empty cover
// means it has no cover file.
SampleExport sampleExport() {
  SampleExport sample;
  // Newest month first, as the diary listing gives them.
  sample.document = document(
      json::array({
          entry("梅雨入り", "2012-06-10T19:00:00.000+09:00",
                "今日から梅雨入りだそうです。\r\n新しい傘を買いました。\r\n\r\n&lt;しばらく&gt;"
                "洗濯物が乾かない&hellip;",
                {},
                json::array({comment("たろう", "2012-06-10T20:15:00.000+09:00",
                                     "傘の色は？ \"青\"かな？")}),
                "friend"),
          entry("朝ごはん", "2012-05-20T08:45:00.000+09:00",
                "今朝はフレンチトースト。\n材料: 卵 2個 &amp; 牛乳 200ml\n"
                "&lt;b&gt;はちみつ&lt;/b&gt;たっぷり。",
                {"d_4_1.png"},
                json::array({comment("さくら", "2012-05-20T09:30:00.000+09:00",
                                     "おいしそう！<br />\nわたしも作ってみたよ。",
                                     {"dc_7_1.png", "dc_7_2.png"})}),
                "public", "料理"),
          entry("連休最後の日", "2012-05-06T21:30:00.000+09:00",
                "ゴールデンウィークもおしまい。\n\n明日からまた仕事…", {"d_3_1.png"}, json::array(),
                "private"),
          entry("上野で&quot;お花見&quot;", "2012-05-03T14:20:00.000+09:00",
                "友だちと上野公園へ行きました。\n桜はもう葉桜でしたが、<b>屋台</b>がたくさん。\n"
                "詳しくは <a href=\"https://example.org/ueno?a=1&amp;b=2\">公園のページ</a> へ。",
                {"d_2_1.png", "d_2_2 #1.png"},
                json::array({comment("さくら", "2012-05-03T15:02:00.000+09:00",
                                     "楽しそう！<br />\n写真ありがとう。", {"dc_3_1.png"}),
                             comment("じろう", "2012-05-05T22:10:00.000+09:00",
                                     "&lt;script&gt;は効きません（笑）")}),
                "friend", "おでかけ"),
          entry("はじめての日記", "2012-04-29T10:05:00.000+09:00",
                "今日から日記をはじめます。\nよろしくお願いします！", {"猫の写真 50%.png"},
                json::array({comment("さくら", "2012-04-29T12:00:00.000+09:00",
                                     "はじめまして！<br />\nよろしくね。")}),
                "public", "お知らせ"),
      }),
      json::array({
          album("未整理の写真", "2012-06-01T23:59:00.000+09:00", "",
                json::array(
                    {picture("ai_9.png"), picture("ai_10.png", "駅前の&lt;新しい&gt;カフェ")}),
                "あとで整理します。", "private"),
          album("うちの猫", "2012-05-20T09:05:00.000+09:00", "a_2_cover.png",
                json::array({picture("ai_6.png", "ひなたぼっこ"), picture("ai_7.png", "ねむい"),
                             picture("ai_8.png", "ごはん待ち")}),
                "名前は&quot;みけ&quot;です。<br />\n毎日寝てばかり。", "friend"),
          album("お花見", "2012-05-03T16:00:00.000+09:00", "a_1_cover.png",
                json::array({picture("ai_1.png", "上野公園"), picture("ai_2.png", "")})),
      }));
  sample.images = {"d_4_1.png",     "dc_7_1.png", "dc_7_2.png", "d_3_1.png",
                   "d_2_1.png",     "dc_3_1.png", "ai_9.png",   "ai_10.png",
                   "a_2_cover.png", "ai_6.png",   "ai_7.png",   "ai_8.png",
                   "a_1_cover.png", "ai_1.png",   "ai_2.png",   "猫の写真 50%.png"};
  sample.missingImage = "d_2_2 #1.png";
  return sample;
}

json longMonth(const ExportFolder& folder) {
  json entries = json::array();
  // Each i yields one entry: 84 entries, three per day from the 28th down to the 1st.
  for (int i = 0; i < 84; ++i) {
    std::string body;
    // Cycles through seven lengths. For example, i = 4 gives 60 lines plus 12 extra English lines,
    // one after each line where line % 5 == 4.
    const int lines = std::vector<int>{1, 4, 12, 30, 60, 8, 20}[i % 7];
    for (int line = 0; line < lines; ++line) {
      body += "今日は" + std::to_string(i) + "番目の日記で、この行は" + std::to_string(line) +
              "行目です。&quot;引用&quot;と<b>太字</b>も入れておきます。\r\n";
      if (line % 5 == 4)
        body += "Long lines in English wrap differently from Japanese ones.<br />\r\n";
    }
    std::vector<std::string> images;
    for (int k = 0; k < i % 6; ++k)
      images.push_back("m" + std::to_string(i) + "_" + std::to_string(k) + ".png");
    // Writes the files before the entry names them. For i % 6 == 0 the list is empty and nothing
    // is written.
    folder.addImages(images);
    json comments = json::array();
    for (int c = 0; c < i % 4; ++c) {
      comments.push_back(comment("友人" + std::to_string(c), "2013-03-28T12:00:00.000+09:00",
                                 "コメントです。<br />\nまたね。"));
    }
    char date[40];
    // For example, i = 0 gives 2013-03-28T20:00, and i = 83 gives 2013-03-01T18:00.
    std::snprintf(date, sizeof date, "2013-03-%02dT%02d:00:00.000+09:00", 28 - i / 3, 20 - i % 3);
    entries.push_back(entry("日記 " + std::to_string(i), date, body, images, comments));
  }
  return entries;
}

}  // namespace mirebay::test
