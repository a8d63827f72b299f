#pragma once

#include <filesystem>

namespace mirebay {

// Whether a File holds path open now (its exclusive lock is taken), in this process or another.
// A missing file is not in use.
bool isFileInUse(const std::filesystem::path& path);

// Has the file system that holds folder write all it holds to disk, so that what was written
// before survives a power loss. Throws ExportError naming the folder.
void syncFileSystem(const std::filesystem::path& folder);

}  // namespace mirebay
