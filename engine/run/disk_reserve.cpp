/*
 * Keeps an image file from eating into the free-space reserve. The constructor checks for zero
 * bytes and announced checks the whole announced length. write checks again whenever the written
 * total passes what the last check allowed, each time asking for an 8 MiB step or what remains of
 * the announced length. Free space comes from the settings' hook when one is set, else from the
 * file system.
 */
#include "run/disk_reserve.h"

#include <algorithm>
#include <utility>

#include "io/file_system.h"
#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

constexpr std::uint64_t kCheckStep = std::uint64_t{8} << 20;

std::string mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

DiskReserve::DiskReserve(const RunSettings& settings, std::filesystem::path folder,
                         std::string name)
    : m_settings(settings), m_folder(std::move(folder)), m_name(std::move(name)) {
  require(0, "before");
}

std::uint64_t DiskReserve::freeSpace() const {
  if (m_settings.freeSpace) return m_settings.freeSpace(m_folder);
  // An unreadable folder fails at the file.
  return availableSpace(m_folder).value_or(UINT64_MAX);
}

void DiskReserve::require(std::uint64_t bytes, const char* when) const {
  const std::uint64_t available = freeSpace();
  const std::uint64_t reserve = m_settings.limits.freeSpaceReserve;
  // The two comparisons keep available - reserve from wrapping below zero.
  if (available >= reserve && available - reserve >= bytes) return;
  std::string message = "only " + mebibytes(available) + " free on the file system of " +
                        forMessage(m_folder.string(), 1000) + ", less than the " +
                        mebibytes(reserve) + " kept free";
  if (bytes > 0) message += " and " + mebibytes(bytes) + " more for the image";
  throw ExportError(message + ": the export stops " + when + " image " + forMessage(m_name),
                    FailureKind::File);
}

void DiskReserve::announced(std::uint64_t length) {
  m_announced = length;
  require(length, "before");
  m_checkedUntil = length;
}

void DiskReserve::write(std::uint64_t bytes) {
  m_written += bytes;
  if (m_written <= m_checkedUntil) return;
  // The bytes still to come before the next check: a step, or what remains of the announced
  // length when less.
  const std::uint64_t before = m_written - bytes;
  // For example, with nothing announced, a 1 MiB write taking the total from 8 to 9 MiB gives
  // before 8 MiB and ahead 8 MiB, so writes are allowed up to 16 MiB.
  std::uint64_t ahead = std::max(bytes, kCheckStep);
  if (m_announced && *m_announced > before)
    ahead = std::max(bytes, std::min(ahead, *m_announced - before));
  require(ahead, "during");
  m_checkedUntil = before + ahead;
}

}  // namespace mirebay
