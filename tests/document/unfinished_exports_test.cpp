// Which unfinished export a folder offers to go on from, and what a run killed while it made its
// journal leaves that is removed.
#include "document/unfinished_exports.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/journal_records.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// kNewer is the later time of the two, so among planted exports it counts as the newer one.
const std::string kOlder = "20240101_100000";
const std::string kNewer = "20240101_110000";

// What plant leaves beside a document: no journal (a complete export), a journal that opens with
// journalStart, an empty file, or bytes that are not a journal.
enum class Journal { None, Readable, Empty, Foreign };

struct Export {
  std::string stamp;
  Journal journal;
};

// The document is a lone "{", so only the journal decides the case. Both names carry the same
// stamp between "tavsns_" and the extension.
void plant(const std::filesystem::path& folder, const Export& planted) {
  writeFileBytes(folder / ("tavsns_" + planted.stamp + ".txt"), "{");
  const std::filesystem::path journal = folder / ("tavsns_" + planted.stamp + ".journal");
  if (planted.journal == Journal::Readable)
    writeFileBytes(journal, journalStart("https://sns.example/sns/"));
  if (planted.journal == Journal::Empty) writeFileBytes(journal, "");
  if (planted.journal == Journal::Foreign) writeFileBytes(journal, "not a journal");
}

}  // namespace

TEST(UnfinishedExports, TheNewestReadableUnfinishedExportIsOffered) {
  const struct {
    const char* name;
    std::vector<Export> exports;
    std::string offered;  // the stamp, empty for none
  } cases[] = {
      {"one unfinished", {{kOlder, Journal::Readable}}, kOlder},
      {"the newest of two", {{kOlder, Journal::Readable}, {kNewer, Journal::Readable}}, kNewer},
      {"a newer complete one hides it", {{kOlder, Journal::Readable}, {kNewer, Journal::None}}, ""},
      {"a newer empty journal is passed over",
       {{kOlder, Journal::Readable}, {kNewer, Journal::Empty}},
       kOlder},
      {"a newer damaged journal is passed over",
       {{kOlder, Journal::Readable}, {kNewer, Journal::Foreign}},
       kOlder},
      {"none readable", {{kNewer, Journal::Empty}}, ""},
  };
  for (const auto& [name, exports, offered] : cases) {
    SCOPED_TRACE(name);
    TempDir folder;
    for (const Export& planted : exports) plant(folder.path(), planted);
    // An empty expected stamp is compared with a default path, the value meaning there is nothing
    // to offer.
    EXPECT_EQ(
        unfinishedExportToOffer(folder.path()),
        offered.empty() ? std::filesystem::path() : folder.path() / ("tavsns_" + offered + ".txt"));
  }
}

TEST(UnfinishedExports, StrandedJournalsGoAndExportsStay) {
  TempDir folder;
  plant(folder.path(), {kOlder, Journal::Readable});
  const std::string start = journalStart("https://sns.example/sns/");
  writeFileBytes(folder.path() / ("tavsns_" + kNewer + ".journal"), start);   // no document
  writeFileBytes(folder.path() / (".tavsns_" + kNewer + ".journal"), start);  // staged
  writeFileBytes(folder.path() / ".tavsns_other.journal", start);  // not a name a run makes
  // Only the journal that has its document beside it stays. The one without a document and the
  // dot-prefixed one for the same stamp go, while a dot name without a stamp is left alone.
  removeStrandedJournals(folder.path());
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left,
            (std::set<std::string>{"tavsns_" + kOlder + ".txt", "tavsns_" + kOlder + ".journal",
                                   ".tavsns_other.journal"}));
}
