/*
 * Builds a synthetic export for benchmarks: test fixture helpers turn 10,000 diary entries and 100
 * albums into JSON, while every image file name they mention is gathered in one list. The same
 * small PNG is then written under every gathered name in the export's image folder, and the
 * document is written last. The returned record carries the document's path and the entry and name
 * counts.
 */
#include "generated_export.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "archive_fixture.h"

namespace mirebay::bench {

using nlohmann::json;

namespace {

std::string dateAt(int index, int minuteOffset) {
  // 10,000 entries over 120 months, about 83 a month.
  const int month = index / 84, day = 1 + index % 28, hour = 6 + index % 84 / 28 * 5;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00.000+09:00", 2005 + month / 12,
                1 + month % 12, day, hour, minuteOffset);
  return text;
}

std::string bodyText(int index) {
  std::string body;
  while (body.size() < 1800) {  // about 600 characters of Japanese, in UTF-8 bytes
    body += "今日は" + std::to_string(index) +
            "番目の日記です。&quot;引用&quot;と&amp;記号。"
            "<br />\r\n<b>太字</b>も&lt;山括弧&gt;もあります。\r\n";
  }
  return body;
}

}  // namespace

GeneratedExport generateExport(const std::filesystem::path& folder) {
  test::ExportFolder exportFolder(folder);
  GeneratedExport generated;
  std::vector<std::string> names;
  json entries = json::array();
  for (int i = 0; i < 10000; ++i) {
    const std::string a = "d_" + std::to_string(i) + "_1.jpg",
                      b = "d_" + std::to_string(i) + "_2.jpg";
    std::vector<std::string> commentImages;
    // Only even entries get a comment photo: 2 × 10,000 + 5,000 = 25,000 names here, and the
    // albums add 5,000 for 30,000.
    if (i % 2 == 0) commentImages.push_back("dc_" + std::to_string(i) + "_1.jpg");
    names.insert(names.end(), {a, b});
    names.insert(names.end(), commentImages.begin(), commentImages.end());
    entries.push_back(test::entry(
        "日記 " + std::to_string(i) + " &amp; その他", dateAt(i, 0), bodyText(i), {a, b},
        json::array({test::comment("友人" + std::to_string(i % 50), dateAt(i, 30),
                                   "コメントです。<br />\r\nまたね。", commentImages)}),
        i % 3 == 0   ? "public"
        : i % 3 == 1 ? "friend"
                     : "private"));
  }
  json albums = json::array();
  for (int a = 0; a < 100; ++a) {
    json pictures = json::array();
    for (int p = 0; p < 50; ++p) {
      names.push_back("ai_" + std::to_string(a) + "_" + std::to_string(p) + ".jpg");
      pictures.push_back(test::picture(names.back(), "写真の説明 " + std::to_string(p)));
    }
    albums.push_back(test::album("アルバム " + std::to_string(a), dateAt(a * 100, 15),
                                 pictures[0]["filename"], pictures, "アルバムの説明です。"));
  }
  const std::string png = test::pngBytes(64, 48, 200);
  std::filesystem::create_directories(exportFolder.imageFolder());
  for (const std::string& name : names) test::writeText(exportFolder.imageFolder() / name, png);

  generated.document = exportFolder.writeDocument(test::document(entries, albums));
  generated.entries = static_cast<int>(entries.size());
  generated.imageNames = static_cast<int>(names.size());
  return generated;
}

}  // namespace mirebay::bench
