#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace mirebay {

// The size of the regular file at path; nothing when there is none.
std::optional<std::uintmax_t> regularFileSize(const std::filesystem::path& path);

// Hands the whole content of the file at path to sink, piece by piece. Throws ExportError naming
// the file when it cannot be read.
void readInPieces(const std::filesystem::path& path,
                  const std::function<void(std::string_view)>& sink);

}  // namespace mirebay
