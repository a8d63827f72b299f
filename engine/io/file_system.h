#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace mirebay {

// Questions to the file system that a failure answers "no" (or "nothing"), and removals that
// leave in place what they cannot remove: for looking over and tidying exports, where a path
// that cannot be read is as good as one that is not there.

// The names of the regular files in folder, links to them included; an unreadable folder holds
// none.
std::vector<std::string> regularFileNames(const std::filesystem::path& folder);
bool pathExists(const std::filesystem::path& path);
// Whether anything has the name, a dangling link included.
bool isNameTaken(const std::filesystem::path& path);
// Whether path is a regular file itself, not a link to one.
bool isRegularFileItself(const std::filesystem::path& path);
// Whether both paths name the same file or folder.
bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second);
// path made absolute against the working folder, "." and ".." resolved by name.
std::filesystem::path absoluteNormalPath(const std::filesystem::path& path);
// The bytes free for the user on the file system of path; nothing when it cannot be read.
std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path);
// The file or empty folder at path; whether it was removed.
bool removeQuietly(const std::filesystem::path& path);
// path and everything below it.
void removeTreeQuietly(const std::filesystem::path& path);
// The file at path opened for reading; a failed stream when it cannot be.
std::ifstream openInputFile(const std::filesystem::path& path);

}  // namespace mirebay
