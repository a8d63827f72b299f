/*
 * Builds the command line a person pastes to go on from a failed run, quoting each word for a
 * POSIX shell. It also finds the regular file standard input was redirected from, so that the
 * command can redirect it again.
 */
#include "resume_command.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mirebay {

namespace {

// Only ASCII letters, digits and this punctuation pass unquoted. A space, '$', a quote or any byte
// above ASCII forces quoting.
bool isPlainWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./:=@%+,").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellQuoted(std::string_view text) {
  // Empty text is never plain, so it becomes '' and still stays one word.
  bool plain = !text.empty();
  for (char c : text) plain = plain && isPlainWordCharacter(c);
  if (plain) return std::string(text);
  std::string quoted = "'";
  for (char c : text) {
    // For example, it's becomes 'it'\''s': the quote is closed, an escaped quote follows, and the
    // quote is opened again.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string resumeCommand(const ResumeCommandParts& parts, const std::filesystem::path& document) {
  std::string command;
  if (parts.baseUrlVariable)
    command += "MIREBAY_SNS_BASE_URL=" + shellQuoted(*parts.baseUrlVariable) + ' ';
  command += shellQuoted(parts.program.string()) + " --resume " +
             shellQuoted(std::filesystem::absolute(document).string()) + " --output-dir " +
             shellQuoted(parts.outputFolder.string());
  // Without a cookie file there is no redirection, and the resumed command reads the cookie string
  // as it was read this time.
  if (parts.cookieFile) command += " < " + shellQuoted(parts.cookieFile->string());
  return command;
}

std::optional<std::filesystem::path> standardInputFile() {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::error_code error;
  // This relies on Linux's /proc, where descriptor 0's link names the file it opened.
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/fd/0", error);
  // A file deleted since it was opened has no name to give.
  if (error || !file.is_absolute() || !std::filesystem::exists(file, error)) return std::nullopt;
  return file;
}

}  // namespace mirebay
