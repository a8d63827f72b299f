#pragma once

#include <string>

#include "run/export_run.h"

namespace mirebay {

// "reused 812 of 1,004 entries, 3 of 10 albums, 1,500 of 2,210 images" for a resumed run's
// summary.
std::string describeReuse(const ExportSummary& summary);

// For a resumed run that took entries or albums over: that they are as an earlier run read them,
// and when, and that what changed on the site since is only in a fresh export. Empty otherwise.
std::string describeReusedAge(const ExportSummary& summary);

// "kept the unfinished export PATH: it holds 2 entries, 1 album and 3 images that the complete
// export does not ..." for an earlier export a complete resumed run left in place.
std::string describeKeptRun(const KeptRun& kept);

}  // namespace mirebay
