#include "io/journal_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

[[noreturn]] void fail(const char* verb, const std::filesystem::path& path, int error) {
  throw ExportError(
      std::string(verb) + " " + forMessage(path.string(), 1000) + ": " + std::strerror(error),
      FailureKind::File);
}

}  // namespace

void JournalFile::append(std::string_view bytes, bool sync) {
  m_file.write(bytes);
  if (sync) m_file.sync();
}

void JournalFile::remove() {
  if (!m_file.isOpen()) return;
  m_file.close();
  removeFile(path());
}

std::string readJournalFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read", path, errno ? errno : EIO);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) fail("cannot read", path, EIO);
  return bytes;
}

}  // namespace mirebay
