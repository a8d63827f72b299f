/*
 * Tests TJsonWriter over a TFile and the JsonQuote function it uses. The writer lays out the
 * document with two-space indents, CR LF line breaks and dates carrying the zone's offset. It
 * throws TExportError when calls come out of JSON order. Close or the destructor ends every
 * container still open, and a fully written document is checked byte for byte. A full disk
 * surfaces from the write or from Close but never from the destructor.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ExportError.h"
#include "JsonWriter.h"
#include "TempDir.h"
#include "TestText.h"

namespace mirebay {
namespace {

using test::ReadFileBytes;
using test::TTempDir;

// The document's line breaks are CR LF; the expectations below are written with LF.
std::string WithCrLf(std::string_view AText) {
  // Puts a CR before each LF, so "a\nb" becomes "a\r\nb". A CR already present is kept, so "\r\n"
  // in the input would become "\r\r\n".
  std::string result;
  for (char c : AText) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// A document in a fresh folder, written on a machine nine hours ahead of UTC.
class TDocumentTest : public ::testing::Test {
 protected:
  // Every test of the fixture writes this one path, but in its own fresh folder, so no test sees
  // another's file.
  std::filesystem::path Path() const { return FDir.Path() / "tavsns_20120506_213005.txt"; }
  // Reads the file from disk, so it shows only what the writer has handed to the file, not what a
  // buffer still holds.
  std::string Document() const { return ReadFileBytes(Path()); }

 private:
  TTempDir FDir;
  // Fixes the zone so each written date carries +09:00, as the expected texts show.
  test::TScopedTimeZone FZone{"Asia/Tokyo"};
};

// Name first, then value: inside an object a value without a name is refused (see
// CallsOutOfOrderAreRefused).
void WriteProperty(TJsonWriter& AWriter, std::string_view AName, std::string_view AValue) {
  AWriter.WritePropertyName(AName);
  AWriter.WriteValue(AValue);
}

// Writes one entry with a comment and one album with a picture, then compares every byte. Each
// level indents two spaces, a name is followed by ": ", and the body's own CR LF is escaped as
// \r\n inside the string.
TEST_F(TDocumentTest, WorkedExampleByteForByte) {
  TFile file(Path(), 0);
  TJsonWriter writer(file);
  writer.WriteStartObject();
  writer.WritePropertyName("entries");
  writer.WriteStartArray();
  writer.WriteStartObject();
  WriteProperty(writer, "subject", "Spring walk");
  WriteProperty(writer, "body", "We walked to the lake.\r\nIt was \"sunny\".");
  writer.WritePropertyName("images");
  writer.WriteStartArray();
  writer.WriteValue("photo1.jpg");
  writer.WriteEndArray();
  WriteProperty(writer, "category", "Outings");
  WriteProperty(writer, "flag", "friend");
  writer.WritePropertyName("created_at");
  // 21:30 local on 2012-05-06 becomes 2012-05-06T21:30:00.000+09:00 under the Tokyo zone, with
  // seconds and milliseconds as zeros.
  writer.WriteValue(TDateTime{2012, 5, 6, 21, 30});
  writer.WritePropertyName("comments");
  writer.WriteStartArray();
  writer.WriteStartObject();
  writer.WritePropertyName("created_at");
  writer.WriteValue(TDateTime{2012, 5, 7, 8, 5});
  WriteProperty(writer, "name", "member_b");
  WriteProperty(writer, "body", "Lovely!");
  writer.WritePropertyName("images");
  // An array with nothing in it is written as [] on the name's line, with no break inside.
  writer.WriteStartArray();
  writer.WriteEndArray();
  writer.WriteEndObject();
  writer.WriteEndArray();
  writer.WriteEndObject();
  writer.WriteEndArray();
  writer.WritePropertyName("albums");
  writer.WriteStartArray();
  writer.WriteStartObject();
  WriteProperty(writer, "subject", "Lake");
  WriteProperty(writer, "description", "");
  WriteProperty(writer, "cover", "cover1.jpg");
  WriteProperty(writer, "flag", "public");
  writer.WritePropertyName("created_at");
  writer.WriteValue(TDateTime{2012, 5, 6, 22, 10});
  writer.WritePropertyName("images");
  writer.WriteStartArray();
  writer.WriteStartObject();
  WriteProperty(writer, "filename", "pic1.jpg");
  WriteProperty(writer, "description", "Evening light");
  writer.WriteEndObject();
  writer.WriteEndArray();
  writer.WriteEndObject();
  writer.WriteEndArray();
  writer.WriteEndObject();
  writer.Close();

  EXPECT_EQ(Document(), WithCrLf(R"({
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

// 3 bytes for "{" and CR LF, 18 for the entries line with its comma, 16 for the albums line and 1
// for "}" make 38.
TEST_F(TDocumentTest, EmptyDocumentIsThirtyEightBytes) {
  TFile file(Path(), 0);
  TJsonWriter writer(file);
  writer.WriteStartObject();
  writer.WritePropertyName("entries");
  writer.WriteStartArray();
  writer.WriteEndArray();
  writer.WritePropertyName("albums");
  writer.WriteStartArray();
  writer.WriteEndArray();
  writer.WriteEndObject();
  writer.Close();
  EXPECT_EQ(Document(), "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
  EXPECT_EQ(Document().size(), 38u);
}

// A writer stopped part way: the calls made before closing, and the text that closing must then
// leave, written with LF.
struct TPartialCase {
  const char* Name;
  std::function<void(TJsonWriter&)> Write;
  const char* Expected;
};

// Leaves the writer inside the albums array, with an empty entries array before it.
void OpenAlbums(TJsonWriter& AWriter) {
  AWriter.WriteStartObject();
  AWriter.WritePropertyName("entries");
  AWriter.WriteStartArray();
  AWriter.WriteEndArray();
  AWriter.WritePropertyName("albums");
  AWriter.WriteStartArray();
}

const TPartialCase PartialCases[] = {
    {"stopped inside an album's pictures",
     [](TJsonWriter& AWriter) {
       OpenAlbums(AWriter);
       AWriter.WriteStartObject();
       WriteProperty(AWriter, "subject", "Lake");
       AWriter.WritePropertyName("images");
       AWriter.WriteStartArray();
       AWriter.WriteStartObject();
       WriteProperty(AWriter, "filename", "pic1.jpg");
       WriteProperty(AWriter, "description", "");
       AWriter.WriteEndObject();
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
     [](TJsonWriter& AWriter) {
       OpenAlbums(AWriter);
       AWriter.WriteStartObject();
       AWriter.WritePropertyName("images");
       AWriter.WriteStartArray();
       AWriter.WriteStartObject();
       WriteProperty(AWriter, "filename", "pic1.jpg");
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
     [](TJsonWriter& AWriter) {
       OpenAlbums(AWriter);
       // An object opened and then closed with nothing in it is written as {} on one line.
       AWriter.WriteStartObject();
     },
     R"({
  "entries": [],
  "albums": [
    {}
  ]
})"},
    {"stopped after the entries",
     [](TJsonWriter& AWriter) {
       AWriter.WriteStartObject();
       AWriter.WritePropertyName("entries");
       AWriter.WriteStartArray();
       AWriter.WriteStartObject();
       WriteProperty(AWriter, "subject", "s");
       AWriter.WriteEndObject();
       AWriter.WriteEndArray();
     },
     R"({
  "entries": [
    {
      "subject": "s"
    }
  ]
})"},
    {"stopped in an empty array",
     [](TJsonWriter& AWriter) {
       AWriter.WriteStartObject();
       AWriter.WritePropertyName("entries");
       AWriter.WriteStartArray();
     },
     R"({
  "entries": []
})"},
    {"stopped after a property name",
     [](TJsonWriter& AWriter) {
       AWriter.WriteStartObject();
       // A name still waiting for its value gets an empty string on closing, so the document
       // remains JSON.
       AWriter.WritePropertyName("albums");
     },
     R"({
  "albums": ""
})"},
    {"stopped before anything", [](TJsonWriter&) {}, ""},
};

// Each case runs twice: once closed by Close and once by the destructor alone. Both must leave the
// same text and a closed file.
TEST_F(TDocumentTest, ClosingEndsEveryOpenContainerWithTheLayout) {
  for (const TPartialCase& c : PartialCases) {
    for (bool byDestructor : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (byDestructor ? " (destructor)" : " (Close)"));
      TFile file(Path(), 0);
      {
        TJsonWriter writer(file);
        c.Write(writer);
        // Every piece is in the file before the writer closes; closing only appends.
        const std::string expected = WithCrLf(c.Expected);
        EXPECT_EQ(expected.substr(0, Document().size()), Document());
        if (!byDestructor) {
          writer.Close();
          EXPECT_EQ(Document(), expected);
        }
      }
      // The writer closes the TFile it was given, whether through Close or its destructor.
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(Document(), WithCrLf(c.Expected));
    }
  }
}

TEST_F(TDocumentTest, CloseReportsAFullDiskTheDestructorDoesNot) {
  {
    // With a 4096-byte buffer the opening brace only reaches /dev/full when Close flushes. That is
    // where the error comes from, and the file still ends closed.
    TFile file("/dev/full", 4096);
    TJsonWriter writer(file);
    writer.WriteStartObject();
    EXPECT_THROW(writer.Close(), TExportError);
    EXPECT_FALSE(file.IsOpen());
  }
  {
    TFile file("/dev/full", 0);
    TJsonWriter writer(file);
    // With no buffer the first write already reaches /dev/full, so the error comes from
    // WriteStartObject itself.
    EXPECT_THROW(writer.WriteStartObject(), TExportError);
  }
  {
    TFile file("/dev/full", 4096);
    auto writer = std::make_unique<TJsonWriter>(file);
    writer->WriteStartObject();
    // The destructor meets the same failing flush but swallows it, and still closes the file.
    EXPECT_NO_THROW(writer.reset());
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST_F(TDocumentTest, CallsOutOfOrderAreRefused) {
  // Each misuse breaks the order once: a name at the top level, a value without a name, ending an
  // array inside an object, a name inside an array, a second top-level value, and writing after
  // Close.
  const std::function<void(TJsonWriter&)> misuses[] = {
      [](TJsonWriter& AWriter) { AWriter.WritePropertyName("entries"); },
      [](TJsonWriter& AWriter) {
        AWriter.WriteStartObject();
        AWriter.WriteValue("no name");
      },
      [](TJsonWriter& AWriter) {
        AWriter.WriteStartObject();
        AWriter.WriteEndArray();
      },
      [](TJsonWriter& AWriter) {
        AWriter.WriteStartArray();
        AWriter.WritePropertyName("in an array");
      },
      [](TJsonWriter& AWriter) {
        AWriter.WriteStartObject();
        AWriter.WriteEndObject();
        AWriter.WriteStartObject();
      },
      [](TJsonWriter& AWriter) {
        AWriter.Close();
        AWriter.WriteStartObject();
      },
  };
  for (const auto& misuse : misuses) {
    TFile file(Path(), 0);
    TJsonWriter writer(file);
    EXPECT_THROW(misuse(writer), TExportError);
  }
}

TEST_F(TDocumentTest, AnInvalidDateLeavesNoPropertyNameBehind) {
  TFile file(Path(), 0);
  TJsonWriter writer(file);
  writer.WriteStartArray();
  // 2013 has no 29 February. The throw leaves the array as it was, so Close writes only its
  // brackets.
  EXPECT_THROW(writer.WriteValue(TDateTime{2013, 2, 29, 0, 0}), TExportError);
  writer.Close();
  EXPECT_EQ(Document(), "[]");
}

struct TQuoteCase {
  std::string_view Text;
  std::string_view Quoted;
};

TEST(JsonQuote, EscapesOnlyWhatTheDocumentEscapes) {
  using namespace std::string_view_literals;
  const TQuoteCase cases[] = {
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
  for (const TQuoteCase& c : cases) EXPECT_EQ(JsonQuote(c.Text), c.Quoted) << c.Text;
}

// A key goes through the same quoting as a value, control character and U+2028 included.
TEST_F(TDocumentTest, KeysAreEscapedLikeValues) {
  TFile file(Path(), 0);
  TJsonWriter writer(file);
  writer.WriteStartObject();
  WriteProperty(writer, "キー\"\x01", "値\xE2\x80\xA8");
  writer.Close();
  EXPECT_EQ(Document(), "{\r\n  \"キー\\\"\\u0001\": \"値\\u2028\"\r\n}");
}

}  // namespace
}  // namespace mirebay
