/*
 * Wraps std::filesystem calls in their error_code overloads, so a failure becomes false, an empty
 * list or nothing rather than an exception. absoluteNormalPath is the exception: it uses the
 * throwing overload of absolute.
 */
#include "io/file_system.h"

#include <system_error>

namespace mirebay {

std::vector<std::string> regularFileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // An unopenable folder yields the end iterator at once, so names stays empty.
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    if (item.is_regular_file(error)) names.push_back(item.path().filename().string());
  return names;
}

bool pathExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

bool isNameTaken(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow the link, so a dangling one is found. Errors other than not
  // found give file_type::none and count as taken.
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

bool isRegularFileItself(const std::filesystem::path& path) {
  std::error_code error;
  // On error the status is none, which is not regular, so the answer is false.
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  std::error_code error;
  // Any error, such as a missing path, answers false.
  return std::filesystem::equivalent(first, second, error);
}

std::filesystem::path absoluteNormalPath(const std::filesystem::path& path) {
  // lexically_normal works on the text alone, so a ".." after a link is not resolved through the
  // link.
  return std::filesystem::absolute(path).lexically_normal();
}

std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(path, error);
  if (error) return std::nullopt;
  // available rather than free: the bytes an unprivileged user may still use.
  return space.available;
}

bool removeQuietly(const std::filesystem::path& path) {
  std::error_code error;
  // False also when nothing was there.
  return std::filesystem::remove(path, error);
}

void removeTreeQuietly(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

std::ifstream openInputFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings untranslated.
  return std::ifstream(path, std::ios::binary);
}

}  // namespace mirebay
