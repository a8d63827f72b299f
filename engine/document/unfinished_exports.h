#pragma once

#include <filesystem>

namespace mirebay {

// The unfinished export in folder to offer going on from: the newest document a run left
// unfinished (its journal beside it) whose journal can be read, unless a complete export (a
// document without a journal) is newer, since then the person has exported afresh and the older
// one is only kept, no longer offered. Empty when there is none; an unreadable folder holds none.
std::filesystem::path unfinishedExportToOffer(const std::filesystem::path& folder);

// Removes from folder what a run killed while it created its journal left, which can neither be
// offered nor resumed: a journal still under its staged name, and a journal whose document was
// never created. A journal that a run still holds is left alone.
void removeStrandedJournals(const std::filesystem::path& folder);

}  // namespace mirebay
