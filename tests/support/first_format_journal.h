#pragma once

#include <string>
#include <vector>

#include "document/journal_records.h"

namespace mirebay::test {

// A journal as the first format wrote it ("MBYJRNL1"): entries and albums without a stamp, images
// without a checksum or folder. The program no longer writes it but still reads it.
std::string firstFormatJournal(const std::string& snsBaseUrl,
                               const std::vector<JournalRecord>& records);

}  // namespace mirebay::test
