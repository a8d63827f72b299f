#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// text as one word for a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes (a quote inside as '\'').
std::string shellQuoted(std::string_view text);

// What a command that goes on from a failed run needs besides the document.
struct ResumeCommandParts {
  std::filesystem::path program;
  std::filesystem::path outputFolder;
  // The file standard input was read from; none when it was a terminal (the command then asks
  // for the cookie string again) or a pipe (the person pipes it again).
  std::optional<std::filesystem::path> cookieFile{};
  // MIREBAY_SNS_BASE_URL when the site came from the environment: a later shell may not have it.
  std::optional<std::string> baseUrlVariable{};
};

// A whole command line a person can paste to resume from document.
std::string resumeCommand(const ResumeCommandParts& parts, const std::filesystem::path& document);

// The regular file standard input reads from, if it is one (by its absolute path).
std::optional<std::filesystem::path> standardInputFile();

}  // namespace mirebay
