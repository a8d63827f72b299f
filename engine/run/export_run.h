#pragma once

#include <string>
#include <vector>

#include "run/export_summary.h"
#include "run/run_failed.h"
#include "run/run_observer.h"
#include "run/run_settings.h"

namespace mirebay {

// One whole export into settings.outputFolder (where it leads, when it is a link to a folder) with
// the session's cookies, on the calling thread, told to observer as it goes. Returns what it wrote;
// every failure passes out as RunFailed, carrying what the run had written, once the document has
// been closed.
ExportSummary runExport(const RunSettings& settings, const std::vector<std::string>& cookies,
                        RunObserver* observer = nullptr);

}  // namespace mirebay
