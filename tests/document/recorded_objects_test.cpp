// The bytes of an entry or album from a journal go into a new document only when they are one
// object of the document's shape; they tell the names of the record's images.
#include "document/recorded_objects.h"

#include <gtest/gtest.h>

#include "document/document_objects.h"
#include "io/file.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kImage = "http://h/sns/img.php?filename=";

// The bytes the writer copies of an entry or album, as a run records them.
template <typename Write>
std::string recordedBytes(Write write) {
  const TempDir dir;
  File file(dir.path() / "doc.txt", 0);
  JsonWriter writer(file);
  writer.writeStartObject();
  writer.writePropertyName("entries");
  writer.writeStartArray();
  writer.startCopy();
  write(writer);
  std::string bytes = writer.takeCopy();
  writer.close();
  return bytes;
}

class RecordedObjects : public ::testing::Test {
 protected:
  ScopedTimeZone zone{"Asia/Tokyo"};
  ImageNames names;

  JournalEntry entry() {
    DiaryEntry diary;
    diary.subject = "春の\"散歩\"";
    diary.body = "一行目\r\n二行目";
    diary.images = {kImage + "a.jpg&m=pc", "http://h/sns/img.php?x=1"};
    diary.visibility = Visibility::Friend;
    diary.date = makeDateTime(2012, 5, 6, 21, 30);
    diary.comments = {{makeDateTime(2012, 5, 7, 8, 5), "b", "いいね", {kImage + "c.jpg&m=pc"}},
                      {makeDateTime(2012, 5, 8, 0, 0), "退会者", "", {}}};
    // A name the run gave before: the entry's own picture gets a derived one.
    names.nameFor("http://other/img.php?filename=a.jpg&m=pc");
    JournalEntry recorded;
    recorded.bytes = recordedBytes([&](JsonWriter& writer) { writeEntry(writer, diary, names); });
    recorded.imageUrls = {diary.images[0], diary.images[1], diary.comments[0].images[0]};
    recorded.comments = 2;
    return recorded;
  }

  JournalAlbum album(bool withCover) {
    Album head{"海", "説明", withCover ? kImage + "cover.jpg&m=pc" : "", Visibility::Public,
               makeDateTime(2012, 5, 6, 22, 10)};
    const AlbumPicture picture{kImage + "p.jpg&m=pc", "夕方"};
    JournalAlbum recorded;
    recorded.bytes = recordedBytes([&](JsonWriter& writer) {
      writer.writeStartObject();
      writeAlbumHead(writer, head, names);
      writePicture(writer, picture, names);
      writer.writeEndArray();
      writer.writeEndObject();
    });
    if (withCover) recorded.imageUrls.push_back(head.cover);
    recorded.imageUrls.push_back(picture.image);
    recorded.pictures = 1;
    return recorded;
  }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

TEST_F(RecordedObjects, WhatTheWriterWroteGivesItsNamesInTheOrderOfItsUrls) {
  EXPECT_EQ(recordedImageNames(entry()), (std::vector<std::string>{"a~2.jpg", "", "c.jpg"}));
  EXPECT_EQ(recordedImageNames(album(true)), (std::vector<std::string>{"cover.jpg", "p.jpg"}));
  EXPECT_EQ(recordedImageNames(album(false)), (std::vector<std::string>{"p.jpg"}));
}

// Anything else is refused, however close to the shape: it would make the document other than
// JSON, or other than the document's layout.
TEST_F(RecordedObjects, AnythingButOneObjectOfTheShapeIsRefused) {
  const JournalEntry whole = entry();
  const std::string& bytes = whole.bytes;
  const std::string invalidUtf8 = "\"body\": \"\xC3\x28\"";
  const struct {
    const char* what;
    std::string bytes;
  } entryCases[] = {
      {"empty", ""},
      {"cut short", bytes.substr(0, bytes.size() - 1)},
      {"a second value after it", bytes + "{}"},
      {"closing the document early", bytes + "]}"},
      {"blanks around it", " " + bytes},
      {"a key missing", replaced(bytes, "\"category\": \"\",", "")},
      {"a key renamed", replaced(bytes, "\"category\"", "\"kategorie\"")},
      {"a key twice",
       replaced(bytes, "\"category\": \"\",", "\"category\": \"\", \"flag\": \"x\",")},
      {"keys out of order",
       replaced(replaced(bytes, "\"subject\"", "\"tmp\""), "\"body\": \"一", "\"subject\": \"一")},
      {"a number for a text", replaced(bytes, "\"category\": \"\"", "\"category\": 1")},
      {"null for a text", replaced(bytes, "\"category\": \"\"", "\"category\": null")},
      {"a visibility the writer never writes", replaced(bytes, "\"friend\"", "\"everyone\"")},
      {"an object for a name", replaced(bytes, "\"c.jpg\"", "{}")},
      {"a name for a comment", replaced(bytes, "\"comments\": [", "\"comments\": [\"x\",")},
      {"a line break unescaped", replaced(bytes, "一行目", "一行目\n")},
      {"bytes that are not UTF-8",
       replaced(bytes, "\"body\": \"一行目\\r\\n二行目\"", invalidUtf8)},
      {"an extra image name", replaced(bytes, "\"c.jpg\"", "\"c.jpg\", \"d.jpg\"")},
  };
  for (const auto& c : entryCases) {
    SCOPED_TRACE(c.what);
    JournalEntry forged = whole;
    forged.bytes = c.bytes;
    EXPECT_FALSE(recordedImageNames(forged).has_value()) << c.bytes;
  }
  JournalEntry miscounted = whole;
  miscounted.comments = 3;
  EXPECT_FALSE(recordedImageNames(miscounted).has_value());
  miscounted = whole;
  miscounted.imageUrls.pop_back();
  EXPECT_FALSE(recordedImageNames(miscounted).has_value());

  // An album that had no cover URL wrote its cover empty; one whose count of URLs fits neither
  // way is not its own.
  JournalAlbum withoutCover = album(false);
  withoutCover.bytes = replaced(withoutCover.bytes, "\"cover\": \"\"", "\"cover\": \"x.jpg\"");
  EXPECT_FALSE(recordedImageNames(withoutCover).has_value());
  JournalAlbum extraUrl = album(true);
  extraUrl.imageUrls.push_back(kImage + "q.jpg&m=pc");
  EXPECT_FALSE(recordedImageNames(extraUrl).has_value());
  JournalAlbum entryAsAlbum = album(true);
  entryAsAlbum.bytes = bytes;
  EXPECT_FALSE(recordedImageNames(entryAsAlbum).has_value());
}
