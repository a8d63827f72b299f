#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "document/document_records.h"

namespace mirebay {

// Names an entry or an album by what it is rather than where it stands, so that its anchor and
// file names survive a rebuild from a later export: its date and time ("20120506-2130"), or,
// without a valid date, a hash of its texts ("x3f09a1c2"). A key given out before gets "_2",
// "_3" and so on, in the order the document holds them.
class StableKeys {
 public:
  std::string next(const RecordedDate& date, std::string_view texts);

 private:
  std::unordered_map<std::string, int> m_uses;
};

}  // namespace mirebay
