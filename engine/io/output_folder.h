#pragma once

#include <filesystem>
#include <optional>

namespace mirebay {

// Where a run writes: the given folder (option or MIREBAY_OUTPUT_DIR) as it is; else the
// program's own folder when it can be written, else (an installed program) the user's documents
// folder ($XDG_DOCUMENTS_DIR, the user-dirs.dirs entry, else $HOME) with a "Mirebay Exporter"
// subfolder, created when needed.
std::filesystem::path chooseOutputFolder(const std::optional<std::filesystem::path>& given);

// Whether a file can be created in folder (tried with a temporary file, so a read-only mount
// counts even for root).
bool isWritableFolder(const std::filesystem::path& folder);

// Throws ExportError naming the folder when it is missing, not a folder, or cannot be written.
void checkOutputFolder(const std::filesystem::path& folder);

}  // namespace mirebay
