#include "document/journal_records.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "first_format_journal.h"
#include "model/export_error.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kBase = "http://127.0.0.1:8080/sns/";

// One record of every kind, with bytes a journal must carry unchanged: Japanese, CR LF, NUL.
std::vector<JournalRecord> sampleRecords() {
  return {
      JournalEntry{"http://127.0.0.1:8080/sns/?m=pc&a=page_h_diary_edit&id=1",
                   "{\r\n      \"subject\": \"春\\r\\n\"\r\n    }",
                   {"http://127.0.0.1:8080/sns/img.php?filename=a.jpg&m=pc", ""},
                   3,
                   "20170315_142530"},
      JournalImage{"http://127.0.0.1:8080/sns/img.php?filename=a.jpg&m=pc", "a.jpg", 5'000'000'000,
                   0xFFFFFFFF, "/出力/20170315_142530"},
      JournalAlbum{"http://127.0.0.1:8080/sns/?m=pc&a=page_fh_album&id=2",
                   std::string("{\0}", 3),
                   {},
                   0,
                   "20170316_000000"},
      JournalEntry{"", "", {}, 0},
  };
}

// The records compared through their encoding, which holds every field.
std::vector<std::string> encoded(const std::vector<JournalRecord>& records) {
  std::vector<std::string> result;
  for (const JournalRecord& record : records) result.push_back(encodeJournalRecord(record));
  return result;
}

std::string sampleJournal() {
  std::string bytes = journalStart(kBase);
  for (const std::string& record : encoded(sampleRecords())) bytes += record;
  return bytes;
}

}  // namespace

TEST(JournalRecords, EveryFieldComesBackUnchanged) {
  const JournalContents contents = decodeJournal(sampleJournal(), "j");
  EXPECT_EQ(contents.snsBaseUrl, kBase);
  EXPECT_EQ(encoded(contents.records), encoded(sampleRecords()));
  EXPECT_EQ(contents.intactSize, sampleJournal().size());
  const auto& image = std::get<JournalImage>(contents.records[1]);
  EXPECT_EQ(image.size, 5'000'000'000u);
  EXPECT_EQ(image.crc32, 0xFFFFFFFFu);
  EXPECT_EQ(image.folder, "/出力/20170315_142530");
  EXPECT_EQ(std::get<JournalEntry>(contents.records[0]).comments, 3u);
  EXPECT_EQ(std::get<JournalAlbum>(contents.records[2]).stamp, "20170316_000000");
}

// A journal of the first format is still read: its units come back without a stamp, its images
// without a checksum, which marks them as not to be trusted.
TEST(JournalRecords, AJournalOfTheFirstFormatIsStillRead) {
  std::vector<JournalRecord> records = sampleRecords();
  std::get<JournalEntry>(records[0]).stamp.clear();
  std::get<JournalAlbum>(records[2]).stamp.clear();
  const std::string bytes = firstFormatJournal(kBase, records);
  const JournalContents contents = decodeJournal(bytes, "j");
  EXPECT_EQ(contents.snsBaseUrl, kBase);
  EXPECT_EQ(contents.intactSize, bytes.size());
  ASSERT_EQ(contents.records.size(), records.size());
  EXPECT_EQ(encodeJournalRecord(contents.records[0]), encodeJournalRecord(records[0]));
  EXPECT_EQ(encodeJournalRecord(contents.records[2]), encodeJournalRecord(records[2]));
  const auto& image = std::get<JournalImage>(contents.records[1]);
  EXPECT_EQ(image.url, std::get<JournalImage>(records[1]).url);
  EXPECT_EQ(image.fileName, "a.jpg");
  EXPECT_EQ(image.size, 5'000'000'000u);
  EXPECT_FALSE(image.crc32.has_value());
}

// A journal cut at any byte (the program killed while appending) keeps exactly the records that
// were complete.
TEST(JournalRecords, ACutTailKeepsTheCompleteRecords) {
  const std::string whole = sampleJournal();
  std::vector<std::size_t> recordEnds{journalStart(kBase).size()};
  for (const std::string& record : encoded(sampleRecords()))
    recordEnds.push_back(recordEnds.back() + record.size());
  for (std::size_t size = recordEnds.front(); size <= whole.size(); ++size) {
    const JournalContents contents = decodeJournal(std::string_view(whole).substr(0, size), "j");
    const std::size_t complete =
        std::upper_bound(recordEnds.begin(), recordEnds.end(), size) - recordEnds.begin() - 1;
    ASSERT_EQ(contents.records.size(), complete) << size;
    EXPECT_EQ(contents.intactSize, recordEnds[complete]) << size;
  }
}

// A changed byte anywhere in a record ends the journal there: that record and all after it are
// ignored, even when the later ones are intact.
TEST(JournalRecords, AChangedByteEndsTheJournalAtItsRecord) {
  const std::string whole = sampleJournal();
  const std::size_t secondRecord =
      journalStart(kBase).size() + encodeJournalRecord(sampleRecords()[0]).size();
  const std::size_t secondEnd = secondRecord + encodeJournalRecord(sampleRecords()[1]).size();
  for (std::size_t at = secondRecord; at < secondEnd; ++at) {
    std::string damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    const JournalContents contents = decodeJournal(damaged, "j");
    ASSERT_EQ(contents.records.size(), 1u) << at;
    EXPECT_EQ(contents.intactSize, secondRecord) << at;
  }
  // Bytes appended after the last record are ignored as well.
  EXPECT_EQ(decodeJournal(whole + "garbage", "j").records.size(), sampleRecords().size());
}

TEST(JournalRecords, AJournalWithoutAnIntactStartIsRefused) {
  const std::string start = journalStart(kBase);
  std::string damagedSite = start;
  damagedSite.back() = 'X';
  const std::pair<std::string, std::string> cases[] = {
      {"", "is not a journal of this program"},
      {"{\r\n  \"entries\": []", "is not a journal of this program"},
      {"MBYJRNL1", "is damaged at its start"},
      {start.substr(0, start.size() - 1), "is damaged at its start"},
      {damagedSite, "is damaged at its start"},
      {start.substr(0, 8) + encodeJournalRecord(JournalImage{"u", "f", 1, 0}),
       "is damaged at its start"},
  };
  for (const auto& [bytes, reason] : cases) {
    const std::string message = errorOf([&] { decodeJournal(bytes, "/out/tavsns_1.journal"); });
    EXPECT_TRUE(contains(message, "journal /out/tavsns_1.journal " + reason)) << message;
  }
}

// A journal whose damaged tail is a gibibyte (a sparse file) is read within bounded memory,
// whatever length its first damaged frame claims: a frame is never read beyond what a record can
// be, nor beyond what the file holds.
TEST(JournalRecords, ADamagedTailIsNeverHeldWhole) {
  const TempDir dir;
  const std::filesystem::path path = dir.path() / "tavsns_1.journal";
  const std::string intact = journalStart(kBase) + encodeJournalRecord(sampleRecords()[0]);
  constexpr std::uint64_t kTail = std::uint64_t{1} << 30;
  for (const std::uint32_t claimed : {0xFFFFFFFFu, 300u << 20, 200u << 20}) {
    SCOPED_TRACE(claimed);
    std::string frame;
    for (const std::uint32_t field : {claimed, 0x12345678u})
      for (int i = 0; i < 4; ++i) frame += static_cast<char>((field >> (8 * i)) & 0xFF);
    writeFileBytes(path, intact + frame);
    std::filesystem::resize_file(path, intact.size() + kTail);

    const pid_t child = ::fork();
    if (child == 0) {
      const JournalContents contents = readJournal(path);
      ::_exit(contents.records.size() == 1 && contents.intactSize == intact.size() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // In KiB: no more than the longest record and the program itself.
    EXPECT_LT(usage.ru_maxrss, 300 << 10);
  }
}
