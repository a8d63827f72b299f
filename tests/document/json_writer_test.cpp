/*
 * Tests JsonWriter as it writes an export document into a File. The document uses two-space
 * indentation and CR LF breaks, and dates carry the machine's UTC offset. Closing, whether
 * explicit or by the destructor, appends the closers of every open container, and a full disk
 * leaves the document ending at its last complete value. Calls out of order throw ExportError. A
 * value can be recorded between startCopy and takeCopy and replayed later with writeRecordedValue.
 * The file also pins down which characters jsonQuote escapes, in values and in keys alike.
 */
#include "document/json_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/export_error.h"
#include "small_file_system.h"
#include "temp_dir.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::readFileBytes;
using test::TempDir;

// The document's line breaks are CR LF; the expectations below are written with LF.
std::string withCrLf(std::string_view text) {
  // Puts a CR before every LF, so "a\nb" becomes "a\r\nb". A CR already present would stay, so
  // expectations must be written with bare LF only.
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
  // Fixes the zone so that every created_at in the expectations ends in +09:00, whatever the test
  // machine's own zone is.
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
  // Written as "2012-05-06T21:30:00.000+09:00": the seconds and milliseconds are zero and the
  // offset comes from the fixture's zone.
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

  // Each nesting level adds two spaces. An empty array stays on one line as [], and the body's CR
  // LF appears escaped as \r\n, not as real line breaks.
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
  // The 38 bytes are "{" plus CR LF (3), then `  "entries": [],` plus CR LF (18), then `
  // "albums": []` plus CR LF (16), then "}" (1).
  EXPECT_EQ(document().size(), 38u);
}

// A run of writer calls that stops partway, and the whole document expected once the writer is
// closed.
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

// Each case stops at a different depth, so closing must end every open container with the layout a
// finished document would have.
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
       // An object opened and closed with nothing in it is written on one line as {}.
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
       // A property name left without a value is given an empty string when the writer closes.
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
    // Each case is ended both ways, once by close() and once by the writer's destructor, and both
    // must give the same bytes.
    for (bool byDestructor : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byDestructor ? " (destructor)" : " (Close)"));
      File file(path(), 0);
      {
        JsonWriter writer(file);
        c.write(writer);
        // Every piece is in the file before the writer closes; closing only appends.
        const std::string expected = withCrLf(c.expected);
        // Compares the file with a prefix of the final document as long as the file. This shows
        // each call's bytes reach the file at once and closing only adds to the end.
        EXPECT_EQ(expected.substr(0, document().size()), document());
        if (!byDestructor) {
          writer.close();
          EXPECT_EQ(document(), expected);
        }
      }
      // Ending the writer also closes the File it writes to.
      EXPECT_FALSE(file.isOpen());
      EXPECT_EQ(document(), withCrLf(c.expected));
    }
  }
}

// The writer's calls for a document of entries of many sizes, so that a disk filling up stops it
// in names, small values, large values and brackets alike.
struct Call {
  std::function<void(JsonWriter&)> run;
  // Marks property-name calls, so the full-disk test can drop a name whose value never got
  // written.
  bool isName = false;
};

std::vector<Call> entryCalls() {
  std::vector<Call> calls;
  auto name = [&](const char* text) {
    calls.push_back({[text](JsonWriter& w) { w.writePropertyName(text); }, true});
  };
  auto value = [&](const std::string& text) {
    calls.push_back({[text](JsonWriter& w) { w.writeValue(text); }});
  };
  calls.push_back({[](JsonWriter& w) { w.writeStartObject(); }});
  name("entries");
  calls.push_back({[](JsonWriter& w) { w.writeStartArray(); }});
  // Forty entries whose bodies are i*i*37 % 9000 bytes long. For example, i=5 gives 925 and i=20
  // gives 14800 % 9000 = 5800, so the disk can fill while the writer is inside a name, a short
  // value, a long value or a bracket.
  for (int i = 0; i < 40; ++i) {
    calls.push_back({[](JsonWriter& w) { w.writeStartObject(); }});
    name("subject");
    value("日記 " + std::to_string(i));
    name("body");
    value(
        std::string(static_cast<std::size_t>(i * i * 37 % 9000), static_cast<char>('a' + i % 26)));
    name("images");
    calls.push_back({[](JsonWriter& w) { w.writeStartArray(); }});
    value("a.jpg");
    calls.push_back({[](JsonWriter& w) { w.writeEndArray(); }});
    calls.push_back({[](JsonWriter& w) { w.writeEndObject(); }});
  }
  return calls;
}

TEST(JsonWriterOnAFullDisk, EndsWithTheLastCompleteValueAndReportsTheFirstError) {
  const std::vector<Call> calls = entryCalls();
  int failures = 0;
  // Bytes left free on a 128 KiB file system before writing; most of these amounts are too small
  // for the whole document.
  for (std::size_t left : {0u, 1u, 4096u, 9000u, 20000u, 40000u, 60000u, 90000u}) {
    SCOPED_TRACE(left);
    test::SmallFileSystem disk(128 * 1024);
    // The test is skipped where such a small file system cannot be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    disk.fill(left);
    const auto path = disk.path() / "tavsns_20120506_213005.txt";
    std::size_t done = 0;
    std::string error;
    {
      File file(path, 0);
      JsonWriter writer(file);
      error = test::errorOf([&] {
        // done counts the calls that returned; the call that threw is left out of it.
        for (; done < calls.size(); ++done) calls[done].run(writer);
        writer.close();
      });
    }
    if (done == calls.size()) continue;  // it all fitted: errorOf has failed the test already
    ++failures;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    // The same document up to the last complete value: without the failed call, and without a
    // property name whose value failed.
    const std::size_t complete = done > 0 && calls[done - 1].isName ? done - 1 : done;
    TempDir dir;
    {
      File file(dir.path() / "expected.txt", 0);
      JsonWriter writer(file);
      for (std::size_t i = 0; i < complete; ++i) calls[i].run(writer);
      writer.close();
    }
    EXPECT_EQ(readFileBytes(path), readFileBytes(dir.path() / "expected.txt"));
  }
  // At least six of the eight sizes must actually run out of space, so the failure path is really
  // exercised.
  EXPECT_GE(failures, 6);
}

TEST_F(DocumentTest, CallsOutOfOrderAreRefused) {
  // Each misuse must throw ExportError. They are: a name outside an object, a value without a
  // name, a closer that does not match, a name inside an array, a second top-level value, and a
  // write after close.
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
    // A fresh file and writer per misuse, so that one refusal cannot leave state that affects the
    // next.
    File file(path(), 0);
    JsonWriter writer(file);
    EXPECT_THROW(misuse(writer), ExportError);
  }
}

// A resumed run writes an object's recorded bytes where a fresh run writes the object: the copy
// holds the object alone (no comma or line break before it), whatever its place in the array,
// and written back it gives the same document.
TEST_F(DocumentTest, ACopiedObjectWrittenBackGivesTheSameDocument) {
  auto writeItem = [](JsonWriter& writer, std::string_view subject) {
    writer.writeStartObject();
    writeProperty(writer, "subject", subject);
    writer.writePropertyName("images");
    writer.writeStartArray();
    writer.writeValue("a.jpg");
    writer.writeEndArray();
    writer.writePropertyName("comments");
    writer.writeStartArray();
    writer.writeEndArray();
    writer.writeEndObject();
  };
  std::vector<std::string> copies;
  {
    File file(path(), 0);
    JsonWriter writer(file);
    writer.writeStartObject();
    writer.writePropertyName("entries");
    writer.writeStartArray();
    // The subjects hold CR LF, quotes and U+2028, so the copies must carry escaped text.
    for (std::string_view subject : {"一つ目\r\n", "\"二\" \u2028"}) {
      // Starts recording at an array element. The copy taken after the object ends holds only that
      // object's bytes, not the comma or line break that separates it from the element before.
      writer.startCopy();
      writeItem(writer, subject);
      copies.push_back(writer.takeCopy());
    }
    writer.close();
  }
  const std::string fresh = document();
  // The copy keeps the indentation of its depth: the closing brace sits four spaces in, as inside
  // the entries array.
  EXPECT_EQ(copies[1], withCrLf(R"({
      "subject": "\"二\" \u2028",
      "images": [
        "a.jpg"
      ],
      "comments": []
    })"));

  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartObject();
  writer.writePropertyName("entries");
  writer.writeStartArray();
  // Replaying the recorded bytes stands in for the calls. The writer itself adds the separators
  // around them, so the result matches the fresh document byte for byte.
  writer.writeRecordedValue(copies[0]);
  writer.startCopy();
  writer.writeRecordedValue(copies[1]);  // a recorded value can be copied again
  EXPECT_EQ(writer.takeCopy(), copies[1]);
  writer.close();
  EXPECT_EQ(document(), fresh);
}

TEST_F(DocumentTest, ACopyIsHandedOverOnlyOnceItsValueIsComplete) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartArray();
  // takeCopy throws when no copy was started.
  EXPECT_THROW(writer.takeCopy(), ExportError);  // nothing copied
  writer.startCopy();
  writer.writeStartObject();
  writeProperty(writer, "filename", "p.jpg");  // a string inside does not end the copy
  // A copy cannot be taken while its value is still open; finishing the inner string value is not
  // enough.
  EXPECT_THROW(writer.takeCopy(), ExportError);
  writer.writeEndObject();
  EXPECT_EQ(writer.takeCopy(), withCrLf(R"({
    "filename": "p.jpg"
  })"));
  writer.startCopy();
  writer.writeValue("s");
  // A scalar value completes the copy at once, here as the three bytes "s" in quotes.
  EXPECT_EQ(writer.takeCopy(), "\"s\"");
}

TEST_F(DocumentTest, AnInvalidDateLeavesNoPropertyNameBehind) {
  File file(path(), 0);
  JsonWriter writer(file);
  writer.writeStartArray();
  // 2013 is not a leap year, so 29 February is refused. The writer leaves nothing behind, and the
  // array still closes as [].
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
