#include "io/journal_file.h"

#include "io/file_descriptor.h"

namespace mirebay {

void JournalFile::append(std::string_view bytes, bool sync) {
  m_file.write(bytes);
  if (sync) m_file.sync();
}

void JournalFile::remove() {
  if (!m_file.isOpen()) return;
  m_file.close();
  removeFile(path());
}

}  // namespace mirebay
