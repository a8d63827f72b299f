/*
 * Checks the exact text writeEntry, writeAlbumHead and writePicture put into a JSON document: key
 * order, CR LF line breaks, two-space indent, image URLs reduced to file names, and dates with the
 * local offset. Each test writes its objects inside a root array through the fixture, which writes
 * to a temporary file and reads the bytes back. The fixture fixes the time zone, so the +09:00
 * offset is the same on every machine.
 */
#include "document/document_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "io/file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::readFileBytes;
using test::TempDir;

// The objects as they stand inside a root array, written on a machine nine hours ahead of UTC.
class DocumentObjectsTest : public ::testing::Test {
 protected:
  // Writes through the test's callback inside an opened root array; close ends it, as the closing
  // ] in each expected text shows, and the inner scope releases the File before its bytes are read
  // back.
  template <typename Write>
  std::string written(Write write) {
    const std::filesystem::path path = m_dir.path() / "doc.txt";
    {
      File file(path, 0);
      JsonWriter writer(file);
      writer.writeStartArray();
      write(writer);
      writer.close();
    }
    return readFileBytes(path);
  }

 private:
  TempDir m_dir;
  test::ScopedTimeZone m_zone{"Asia/Tokyo"};
};

TEST_F(DocumentObjectsTest, EntryKeysInOrderWithFileNamesAndComments) {
  ImageNames names;
  DiaryEntry entry;
  entry.subject = "春の&quot;散歩&quot;";
  entry.body = "一行目<br />\n二行目";
  // The second URL has no filename parameter, so its name is written as an empty string, keeping
  // the list length.
  entry.images = {"http://h/sns/img.php?filename=a_1.jpg&m=pc", "http://h/sns/img.php?x=1"};
  entry.category = "日記";
  entry.visibility = Visibility::Friend;
  entry.date = makeDateTime(2012, 5, 6, 21, 30);
  entry.comments = {{makeDateTime(2012, 5, 7, 8, 5), "member_b", "よいですね", {}},
                    {makeDateTime(2012, 5, 8, 0, 0), "c", "", {"/img.php?filename=dc_1.png&w=1"}}};
  const std::string expected =
      "[\r\n  {\r\n"
      "    \"subject\": \"春の&quot;散歩&quot;\",\r\n"
      "    \"body\": \"一行目<br />\\n二行目\",\r\n"
      "    \"images\": [\r\n      \"a_1.jpg\",\r\n      \"\"\r\n    ],\r\n"
      "    \"category\": \"日記\",\r\n"
      "    \"flag\": \"friend\",\r\n"
      "    \"created_at\": \"2012-05-06T21:30:00.000+09:00\",\r\n"
      "    \"comments\": [\r\n"
      "      {\r\n"
      "        \"created_at\": \"2012-05-07T08:05:00.000+09:00\",\r\n"
      "        \"name\": \"member_b\",\r\n"
      "        \"body\": \"よいですね\",\r\n"
      "        \"images\": []\r\n"
      "      },\r\n"
      "      {\r\n"
      "        \"created_at\": \"2012-05-08T00:00:00.000+09:00\",\r\n"
      "        \"name\": \"c\",\r\n"
      "        \"body\": \"\",\r\n"
      "        \"images\": [\r\n          \"dc_1.png\"\r\n        ]\r\n"
      "      }\r\n"
      "    ]\r\n"
      "  }\r\n]";
  EXPECT_EQ(written([&](JsonWriter& writer) { writeEntry(writer, entry, names); }), expected);
}

TEST_F(DocumentObjectsTest, AlbumHeadThenPicturesAsRead) {
  ImageNames names;
  // writeAlbumHead leaves the images array open, so the test ends that array and then the album
  // object itself.
  Album album{"海", "", "", Visibility::Public, makeDateTime(2012, 5, 6, 22, 10)};
  const std::string text = written([&](JsonWriter& writer) {
    writer.writeStartObject();
    writeAlbumHead(writer, album, names);
    writePicture(writer, {"http://h/img.php?filename=pic1.jpg&m=pc", "夕方の光"}, names);
    writer.writeEndArray();
    writer.writeEndObject();
  });
  EXPECT_EQ(text,
            "[\r\n  {\r\n"
            "    \"subject\": \"海\",\r\n"
            "    \"description\": \"\",\r\n"
            "    \"cover\": \"\",\r\n"
            "    \"flag\": \"public\",\r\n"
            "    \"created_at\": \"2012-05-06T22:10:00.000+09:00\",\r\n"
            "    \"images\": [\r\n"
            "      {\r\n"
            "        \"filename\": \"pic1.jpg\",\r\n"
            "        \"description\": \"夕方の光\"\r\n"
            "      }\r\n"
            "    ]\r\n"
            "  }\r\n]");
}

}  // namespace
}  // namespace mirebay
