/*
 * Picks and checks the folder a run writes into. chooseOutputFolder takes a given folder as it is,
 * else the program's own folder when isSystemFolder rejects it not and a temporary file can be
 * created there, else a "Mirebay Exporter" subfolder of the documents folder from the environment
 * or user-dirs.dirs. outputFolderProblem and checkOutputFolder tell why a folder cannot take the
 * outputs.
 */
#include "io/output_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "io/settings.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

// XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs ("$HOME/Documents" form).
std::filesystem::path documentsFolder(const std::filesystem::path& home) {
  if (const char* value = std::getenv("XDG_DOCUMENTS_DIR"); value && *value) return value;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // An unset or empty XDG_CONFIG_HOME falls back to ~/.config; a missing user-dirs.dirs reads no
  // lines, giving home.
  const std::filesystem::path config =
      configHome && *configHome ? std::filesystem::path(configHome) : home / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // Lines are tried in order; the first usable value wins, while an empty one or one equal to
    // home moves on.
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // "$HOME/Docs" becomes home + "/Docs"; 5 is the length of "$HOME", and other forms stay
    // unexpanded.
    if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
    // A documents folder set to $HOME itself means there is none.
    if (!value.empty() && std::filesystem::path(value) != home) return value;
  }
  return home;
}

// 0 when a file can be created in folder, else the errno of the attempt.
int creationError(const std::filesystem::path& folder) {
  std::string pattern = (folder / ".mirebay-write-test-XXXXXX").string();
  // mkostemp fills in XXXXXX with a unique suffix and creates the file exclusively, so no existing
  // file is touched.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(pattern.c_str());
  return 0;
}

// Trees that hold installed programs and the system's own files; a program inside one is
// installed, whoever runs it.
constexpr std::array kSystemTrees{"/usr", "/bin",  "/sbin", "/lib",  "/lib32", "/lib64", "/libx32",
                                  "/opt", "/snap", "/etc",  "/boot", "/nix",   "/app"};

// Compares whole components: /usr/bin lies in /usr but /usrlocal does not, and a path shorter than
// the tree never does.
bool liesIn(const std::filesystem::path& path, const std::filesystem::path& tree) {
  auto part = path.begin();
  for (const auto& treePart : tree) {
    if (part == path.end() || *part != treePart) return false;
    ++part;
  }
  return true;
}

}  // namespace

bool isSystemFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // Links and ".." are resolved so a link into /usr counts as /usr; on error the folder is judged
  // as given.
  const std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
  const std::filesystem::path& path = error ? folder : real;
  for (const char* tree : kSystemTrees)
    if (liesIn(path, tree)) return true;
  struct stat status {};
  // A folder that cannot be stat'ed counts as the system's, so it is passed over.
  if (::stat(path.c_str(), &status) != 0) return true;
  return status.st_uid != ::geteuid();
}

bool isWritableFolder(const std::filesystem::path& folder) {
  return creationError(folder) == 0;
}

std::filesystem::path resolveFolderLink(const std::filesystem::path& folder) {
  // "Documents/" names the link as well.
  const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
  std::error_code error;
  // Only a link to a folder is followed; a plain folder, a dangling link or an error returns
  // folder unchanged.
  if (!std::filesystem::is_symlink(named, error) || !std::filesystem::is_directory(named, error))
    return folder;
  std::filesystem::path resolved = std::filesystem::canonical(named, error);
  return error ? folder : resolved;
}

FolderProblem outputFolderProblem(const std::filesystem::path& folder, int* writeError) {
  std::error_code error;
  // An error from exists also counts as Missing.
  if (!std::filesystem::exists(folder, error)) return FolderProblem::Missing;
  if (!std::filesystem::is_directory(folder, error)) return FolderProblem::NotAFolder;
  const int failure = creationError(folder);
  if (writeError) *writeError = failure;
  return failure ? FolderProblem::NotWritable : FolderProblem::None;
}

void checkOutputFolder(const std::filesystem::path& folder) {
  int failure = 0;
  switch (outputFolderProblem(folder, &failure)) {
    case FolderProblem::None:
      return;
    case FolderProblem::Missing:
    case FolderProblem::NotAFolder:
      throw ExportError("output folder " + folder.string() + " does not exist or is not a folder",
                        FailureKind::File);
    case FolderProblem::NotWritable:
      throw ExportError(
          "cannot write to the output folder " + folder.string() + ": " + std::strerror(failure),
          FailureKind::File);
  }
}

std::filesystem::path chooseOutputFolder(const std::optional<std::filesystem::path>& given) {
  // A given folder is neither checked nor created here.
  if (given) return *given;
  const std::filesystem::path own = executableFolder();
  if (!isSystemFolder(own) && isWritableFolder(own)) return own;
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw ExportError("the program's folder " + own.string() +
                      " is not one to write into and HOME is not set: set MIREBAY_OUTPUT_DIR");
  const std::filesystem::path folder = documentsFolder(home) / "Mirebay Exporter";
  std::error_code error;
  // Missing parents are made too, and an existing folder is no error.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw ExportError("cannot create the output folder " + folder.string() + ": " +
                      error.message());
  return folder;
}

}  // namespace mirebay
