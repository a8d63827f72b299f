/*
 * Round-trips a document through the writers and parseExportDocument, and checks how the reader
 * treats truncated, zero-padded and malformed input. The fixture writes two copies of one entry
 * and one album with one picture under the entries and albums keys, then returns the file's bytes.
 * A parsed result carries complete and cut: a whole document reads as complete with an empty cut,
 * and a zero-padded one as incomplete. Input that is no document throws an ExportError of kind
 * File that names the file.
 */
#include "document/document_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "document/document_keys.h"
#include "document/document_objects.h"
#include "io/file.h"
#include "model/export_error.h"
#include "temp_dir.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::readFileBytes;
using test::TempDir;

// A document as a run writes it: its keys from the writer, read back by the reader.
class DocumentReaderTest : public ::testing::Test {
 protected:
  std::string writtenDocument() {
    DiaryEntry entry;
    // The subject's tab and the description's control character check escaping in both directions.
    entry.subject = "春の&quot;散歩&quot;\t";
    entry.body = "一行目<br />\n二行目";
    entry.images = {"http://h/sns/img.php?filename=a_1.jpg&m=pc", "http://h/sns/img.php?x=1"};
    entry.category = "日記";
    entry.visibility = Visibility::Friend;
    entry.date = makeDateTime(2012, 5, 6, 21, 30);
    entry.comments = {{makeDateTime(2012, 5, 7, 8, 5),
                       "member_b",
                       "よいですね",
                       {"/img.php?filename=dc_1.png&w=1"}}};
    const Album album{"海", "夕方の\u0001海", "http://h/sns/img.php?filename=c.jpg&m=pc",
                      Visibility::Private, makeDateTime(2012, 12, 24, 7, 0)};
    const AlbumPicture picture{"http://h/sns/img.php?filename=p.jpg&m=pc", "波"};

    const std::filesystem::path path = m_dir.path() / "tavsns_1.txt";
    {
      File file(path, 0);
      JsonWriter writer(file);
      ImageNames names;
      writer.writeStartObject();
      // Keys come from documentKeys rather than literals, so this fixture and the reader look for
      // the same names.
      writer.writePropertyName(documentKeys::kEntries);
      writer.writeStartArray();
      writeEntry(writer, entry, names);
      writeEntry(writer, entry, names);
      writer.writeEndArray();
      writer.writePropertyName(documentKeys::kAlbums);
      writer.writeStartArray();
      writer.writeStartObject();
      // writeAlbumHead leaves the pictures array open; it is ended below, then the album object
      // and the albums array.
      writeAlbumHead(writer, album, names);
      writePicture(writer, picture, names);
      writer.writeEndArray();
      writer.writeEndObject();
      writer.writeEndArray();
      writer.writeEndObject();
      writer.close();
    }
    return readFileBytes(path);
  }

 private:
  TempDir m_dir;
  test::ScopedTimeZone m_zone{"Asia/Tokyo"};
};

TEST_F(DocumentReaderTest, ReadsBackWhatTheWriterWrote) {
  const ExportDocument document = parseExportDocument(writtenDocument(), "tavsns_1.txt");
  EXPECT_TRUE(document.complete);
  EXPECT_EQ(document.cut, "");
  ASSERT_EQ(document.entries.size(), 2u);
  const DocumentEntry& entry = document.entries[0];
  EXPECT_EQ(entry.subject, "春の&quot;散歩&quot;\t");
  EXPECT_EQ(entry.body, "一行目<br />\n二行目");
  // The URL without a filename reads back as an empty name, so the list keeps its length.
  EXPECT_EQ(entry.images, (std::vector<std::string>{"a_1.jpg", ""}));
  EXPECT_EQ(entry.category, "日記");
  EXPECT_EQ(entry.visibility, "friend");
  // The date keeps both the text as written and the local time parsed from it.
  EXPECT_EQ(entry.date.text, "2012-05-06T21:30:00.000+09:00");
  EXPECT_EQ(entry.date.local, makeDateTime(2012, 5, 6, 21, 30));
  ASSERT_EQ(entry.comments.size(), 1u);
  EXPECT_EQ(entry.comments[0].date.local, makeDateTime(2012, 5, 7, 8, 5));
  EXPECT_EQ(entry.comments[0].name, "member_b");
  EXPECT_EQ(entry.comments[0].images, (std::vector<std::string>{"dc_1.png"}));

  ASSERT_EQ(document.albums.size(), 1u);
  const DocumentAlbum& album = document.albums[0];
  EXPECT_EQ(album.title, "海");
  EXPECT_EQ(album.description, "夕方の\u0001海");
  EXPECT_EQ(album.cover, "c.jpg");
  EXPECT_EQ(album.visibility, "private");
  EXPECT_EQ(album.date.local, makeDateTime(2012, 12, 24, 7, 0));
  ASSERT_EQ(album.pictures.size(), 1u);
  EXPECT_EQ(album.pictures[0].image, "p.jpg");
  EXPECT_EQ(album.pictures[0].description, "波");
}

// Cut at any byte, or cut there with zero bytes after it to the end of a block (a power cut
// after the file's length reached the disk), the document reads the same.
TEST_F(DocumentReaderTest, AZeroTailReadsAsTheCutBeforeIt) {
  const std::string text = writtenDocument();
  // Tries every prefix length below the full size; if the plain cut is refused, the zero-padded
  // one must be refused too, otherwise both must give the same counts.
  for (std::size_t size = 0; size < text.size(); ++size) {
    SCOPED_TRACE(size);
    const std::string cut = text.substr(0, size);
    // Pads to the next 4096-byte boundary, e.g. size 100 adds 3996 zeros and size 4096 adds a full
    // 4096.
    const std::string zeroTail = cut + std::string(4096 - size % 4096, '\0');
    std::optional<ExportDocument> plain;
    try {
      plain = parseExportDocument(cut, "d");
    } catch (const ExportError&) {
      EXPECT_THROW(parseExportDocument(zeroTail, "d"), ExportError);
      continue;
    }
    const ExportDocument zeros = parseExportDocument(zeroTail, "d");
    EXPECT_EQ(zeros.entries.size(), plain->entries.size());
    EXPECT_EQ(zeros.albums.size(), plain->albums.size());
    EXPECT_FALSE(zeros.complete);
    // Both cut messages must agree up to and including " bytes", where the byte count ends; text
    // after it may differ.
    EXPECT_TRUE(zeros.cut.starts_with(plain->cut.substr(0, plain->cut.find(" bytes") + 6)))
        << zeros.cut;
  }
  // Whole, then zeros: nothing lost, but not the file the writer left.
  const ExportDocument zeros = parseExportDocument(text + std::string(100, '\0'), "d");
  EXPECT_EQ(zeros.entries.size(), 2u);
  EXPECT_EQ(zeros.albums.size(), 1u);
  EXPECT_FALSE(zeros.complete);
}

TEST(DocumentReader, RefusesWhatIsNoDocumentNamingIt) {
  // Empty text, only zeros, a root array, trailing text after an object, and a NUL inside the
  // entries array are each refused; the last string is built with its length of 16 so the NUL is
  // kept.
  for (const std::string& text : {std::string(), std::string(10, '\0'), std::string("[]"),
                                  std::string("{}x"), std::string("{\"entries\": [\0]}", 16)}) {
    SCOPED_TRACE(text);
    try {
      parseExportDocument(text, "tavsns_9.txt");
      ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
      EXPECT_EQ(error.kind(), FailureKind::File);
      EXPECT_NE(std::string(error.what()).find("the export document tavsns_9.txt "),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace mirebay
