#include "document/json_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/export_error.h"
#include "temp_dir.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::readFileBytes;
using test::TempDir;

// The document's line breaks are CR LF; the expectations below are written with LF.
std::string withCrLf(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// A document in a fresh folder, written on a machine nine hours ahead of UTC.
class DocumentTest : public ::testing::Test {
 protected:
  std::filesystem::path path() const { return m_dir.path() / "tavsns_20120506_213005.txt"; }
  std::string document() const { return readFileBytes(path()); }

 private:
  TempDir m_dir;
  test::ScopedTimeZone m_zone{"Asia/Tokyo"};
};

void writeProperty(JsonWriter& writer, std::string_view name, std::string_view value) {
  writer.writePropertyName(name);
  writer.writeValue(value);
}

TEST_F(DocumentTest, WorkedExampleByteForByte) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartObject();
  writer.writePropertyName("entries");
  writer.writeStartArray();
  writer.writeStartObject();
  writeProperty(writer, "subject", "Spring walk");
  writeProperty(writer, "body", "We walked to the lake.\r\nIt was \"sunny\".");
  writer.writePropertyName("images");
  writer.writeStartArray();
  writer.writeValue("photo1.jpg");
  writer.writeEndArray();
  writeProperty(writer, "category", "Outings");
  writeProperty(writer, "flag", "friend");
  writer.writePropertyName("created_at");
  writer.writeValue(DateTime{2012, 5, 6, 21, 30});
  writer.writePropertyName("comments");
  writer.writeStartArray();
  writer.writeStartObject();
  writer.writePropertyName("created_at");
  writer.writeValue(DateTime{2012, 5, 7, 8, 5});
  writeProperty(writer, "name", "member_b");
  writeProperty(writer, "body", "Lovely!");
  writer.writePropertyName("images");
  writer.writeStartArray();
  writer.writeEndArray();
  writer.writeEndObject();
  writer.writeEndArray();
  writer.writeEndObject();
  writer.writeEndArray();
  writer.writePropertyName("albums");
  writer.writeStartArray();
  writer.writeStartObject();
  writeProperty(writer, "subject", "Lake");
  writeProperty(writer, "description", "");
  writeProperty(writer, "cover", "cover1.jpg");
  writeProperty(writer, "flag", "public");
  writer.writePropertyName("created_at");
  writer.writeValue(DateTime{2012, 5, 6, 22, 10});
  writer.writePropertyName("images");
  writer.writeStartArray();
  writer.writeStartObject();
  writeProperty(writer, "filename", "pic1.jpg");
  writeProperty(writer, "description", "Evening light");
  writer.writeEndObject();
  writer.writeEndArray();
  writer.writeEndObject();
  writer.writeEndArray();
  writer.writeEndObject();
  writer.close();

  EXPECT_EQ(document(), withCrLf(R"({
  "entries": [
    {
      "subject": "Spring walk",
      "body": "We walked to the lake.\r\nIt was \"sunny\".",
      "images": [
        "photo1.jpg"
      ],
      "category": "Outings",
      "flag": "friend",
      "created_at": "2012-05-06T21:30:00.000+09:00",
      "comments": [
        {
          "created_at": "2012-05-07T08:05:00.000+09:00",
          "name": "member_b",
          "body": "Lovely!",
          "images": []
        }
      ]
    }
  ],
  "albums": [
    {
      "subject": "Lake",
      "description": "",
      "cover": "cover1.jpg",
      "flag": "public",
      "created_at": "2012-05-06T22:10:00.000+09:00",
      "images": [
        {
          "filename": "pic1.jpg",
          "description": "Evening light"
        }
      ]
    }
  ]
})"));
}

TEST_F(DocumentTest, EmptyDocumentIsThirtyEightBytes) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartObject();
  writer.writePropertyName("entries");
  writer.writeStartArray();
  writer.writeEndArray();
  writer.writePropertyName("albums");
  writer.writeStartArray();
  writer.writeEndArray();
  writer.writeEndObject();
  writer.close();
  EXPECT_EQ(document(), "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
  EXPECT_EQ(document().size(), 38u);
}

struct PartialCase {
  const char* name;
  std::function<void(JsonWriter&)> write;
  const char* expected;
};

void openAlbums(JsonWriter& writer) {
  writer.writeStartObject();
  writer.writePropertyName("entries");
  writer.writeStartArray();
  writer.writeEndArray();
  writer.writePropertyName("albums");
  writer.writeStartArray();
}

const PartialCase PartialCases[] = {
    {"stopped inside an album's pictures",
     [](JsonWriter& writer) {
       openAlbums(writer);
       writer.writeStartObject();
       writeProperty(writer, "subject", "Lake");
       writer.writePropertyName("images");
       writer.writeStartArray();
       writer.writeStartObject();
       writeProperty(writer, "filename", "pic1.jpg");
       writeProperty(writer, "description", "");
       writer.writeEndObject();
     },
     R"({
  "entries": [],
  "albums": [
    {
      "subject": "Lake",
      "images": [
        {
          "filename": "pic1.jpg",
          "description": ""
        }
      ]
    }
  ]
})"},
    {"stopped inside a picture object",
     [](JsonWriter& writer) {
       openAlbums(writer);
       writer.writeStartObject();
       writer.writePropertyName("images");
       writer.writeStartArray();
       writer.writeStartObject();
       writeProperty(writer, "filename", "pic1.jpg");
     },
     R"({
  "entries": [],
  "albums": [
    {
      "images": [
        {
          "filename": "pic1.jpg"
        }
      ]
    }
  ]
})"},
    {"stopped in an album object just opened",
     [](JsonWriter& writer) {
       openAlbums(writer);
       writer.writeStartObject();
     },
     R"({
  "entries": [],
  "albums": [
    {}
  ]
})"},
    {"stopped after the entries",
     [](JsonWriter& writer) {
       writer.writeStartObject();
       writer.writePropertyName("entries");
       writer.writeStartArray();
       writer.writeStartObject();
       writeProperty(writer, "subject", "s");
       writer.writeEndObject();
       writer.writeEndArray();
     },
     R"({
  "entries": [
    {
      "subject": "s"
    }
  ]
})"},
    {"stopped in an empty array",
     [](JsonWriter& writer) {
       writer.writeStartObject();
       writer.writePropertyName("entries");
       writer.writeStartArray();
     },
     R"({
  "entries": []
})"},
    {"stopped after a property name",
     [](JsonWriter& writer) {
       writer.writeStartObject();
       writer.writePropertyName("albums");
     },
     R"({
  "albums": ""
})"},
    {"stopped before anything", [](JsonWriter&) {}, ""},
};

TEST_F(DocumentTest, ClosingEndsEveryOpenContainerWithTheLayout) {
  for (const PartialCase& c : PartialCases) {
    for (bool byDestructor : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byDestructor ? " (destructor)" : " (Close)"));
      File file(path(), 0);
      {
        JsonWriter writer(file);
        c.write(writer);
        // Every piece is in the file before the writer closes; closing only appends.
        const std::string expected = withCrLf(c.expected);
        EXPECT_EQ(expected.substr(0, document().size()), document());
        if (!byDestructor) {
          writer.close();
          EXPECT_EQ(document(), expected);
        }
      }
      EXPECT_FALSE(file.isOpen());
      EXPECT_EQ(document(), withCrLf(c.expected));
    }
  }
}

TEST_F(DocumentTest, CloseReportsAFullDiskTheDestructorDoesNot) {
  {
    File file("/dev/full", 4096);
    JsonWriter writer(file);
    writer.writeStartObject();
    EXPECT_THROW(writer.close(), ExportError);
    EXPECT_FALSE(file.isOpen());
  }
  {
    File file("/dev/full", 0);
    JsonWriter writer(file);
    EXPECT_THROW(writer.writeStartObject(), ExportError);
  }
  {
    File file("/dev/full", 4096);
    auto writer = std::make_unique<JsonWriter>(file);
    writer->writeStartObject();
    EXPECT_NO_THROW(writer.reset());
    EXPECT_FALSE(file.isOpen());
  }
}

TEST_F(DocumentTest, CallsOutOfOrderAreRefused) {
  const std::function<void(JsonWriter&)> misuses[] = {
      [](JsonWriter& writer) { writer.writePropertyName("entries"); },
      [](JsonWriter& writer) {
        writer.writeStartObject();
        writer.writeValue("no name");
      },
      [](JsonWriter& writer) {
        writer.writeStartObject();
        writer.writeEndArray();
      },
      [](JsonWriter& writer) {
        writer.writeStartArray();
        writer.writePropertyName("in an array");
      },
      [](JsonWriter& writer) {
        writer.writeStartObject();
        writer.writeEndObject();
        writer.writeStartObject();
      },
      [](JsonWriter& writer) {
        writer.close();
        writer.writeStartObject();
      },
  };
  for (const auto& misuse : misuses) {
    File file(path(), 0);
    JsonWriter writer(file);
    EXPECT_THROW(misuse(writer), ExportError);
  }
}

TEST_F(DocumentTest, AnInvalidDateLeavesNoPropertyNameBehind) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartArray();
  EXPECT_THROW(writer.writeValue(DateTime{2013, 2, 29, 0, 0}), ExportError);
  writer.close();
  EXPECT_EQ(document(), "[]");
}

struct QuoteCase {
  std::string_view text;
  std::string_view quoted;
};

TEST(JsonQuote, EscapesOnlyWhatTheDocumentEscapes) {
  using namespace std::string_view_literals;
  const QuoteCase cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\r\nb", R"("a\r\nb")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"\x01", R"("\u0001")"},
      {"\x1B[0m", R"("\u001B[0m")"},
      {"\x1F", R"("\u001F")"},
      {"\x0B", R"("\u000B")"},
      {"a\0b"sv, R"("a\u0000b")"},
      {"\x7F", "\"\x7F\""},
      {"it's <b>&amp;</b> a/b", R"("it's <b>&amp;</b> a/b")"},
      {"日記のタイトル", R"("日記のタイトル")"},
      {"next\xC2\x85line", R"("next\u0085line")"},
      {"line\xE2\x80\xA8sep", R"("line\u2028sep")"},
      {"para\xE2\x80\xA9sep", R"("para\u2029sep")"},
      // Neighbours of the escaped characters stay themselves.
      {"\xC2\x84\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA", "\"\xC2\x84\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA\""},
      {"絵文字😀\t終", "\"絵文字😀\\t終\""},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(jsonQuote(c.text), c.quoted) << c.text;
}

TEST_F(DocumentTest, KeysAreEscapedLikeValues) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartObject();
  writeProperty(writer, "キー\"\x01", "値\xE2\x80\xA8");
  writer.close();
  EXPECT_EQ(document(), "{\r\n  \"キー\\\"\\u0001\": \"値\\u2028\"\r\n}");
}

}  // namespace
}  // namespace mirebay
