#pragma once

#include <filesystem>
#include <optional>

namespace mirebay {

// Where a run writes: the given folder (option, environment or settings file) as it is; else the
// program's own folder when it is the user's and can be written (a build tree), else (an
// installed program) the user's documents folder ($XDG_DOCUMENTS_DIR, the user-dirs.dirs entry,
// else $HOME) with a "Mirebay Exporter" subfolder, created when needed.
std::filesystem::path chooseOutputFolder(const std::optional<std::filesystem::path>& given);

// Whether folder belongs to the system rather than to the user running the program: it lies in
// one of the system's trees (/usr, /bin, /opt, /snap, ...) or the effective user does not own it.
// Root owns the system's folders, so ownership alone would let root write into /usr/bin.
bool isSystemFolder(const std::filesystem::path& folder);

// Whether a file can be created in folder (tried with a temporary file, so a read-only mount
// counts even for root).
bool isWritableFolder(const std::filesystem::path& folder);

// The folder itself when it is a symbolic link to a folder (a person's documents folder often
// is): the folder it leads to, taken once, so that every output goes into that one folder, where
// they are made without following any link. Anything else as it is.
std::filesystem::path resolveFolderLink(const std::filesystem::path& folder);

// What keeps a folder from taking the outputs.
enum class FolderProblem { None, Missing, NotAFolder, NotWritable };
// writeError, when given, is set to the errno of a failed attempt to create a file in folder.
FolderProblem outputFolderProblem(const std::filesystem::path& folder, int* writeError = nullptr);

// Throws ExportError naming the folder when it is missing, not a folder, or cannot be written.
void checkOutputFolder(const std::filesystem::path& folder);

}  // namespace mirebay
