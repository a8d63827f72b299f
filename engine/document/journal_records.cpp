#include "document/journal_records.h"

#include <zlib.h>

#include <functional>
#include <optional>

#include "io/file_reuse.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

constexpr std::string_view kMagic = "MBYJRNL2";
constexpr std::string_view kFirstMagic = "MBYJRNL1";  // no stamps, checksums or folders
constexpr std::size_t kFrameSize = 8;
// A journal holds the document's bytes once more; far beyond any account.
constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{4} << 30;
// One entry or album with all its comments or pictures; far beyond any. A damaged length field
// reads no more than this (and no more than the file holds) before the checksum ends it.
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{256} << 20;

std::uint32_t checksum(std::string_view body) {
  return updateCrc32(0, body);
}

void putNumber(std::string& out, std::uint64_t value, int bytes) {
  if (bytes < 8 && value >> (8 * bytes) != 0)
    throw ExportError("journal record: " + std::to_string(value) + " does not fit in " +
                      std::to_string(bytes) + " bytes");
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putText(std::string& out, std::string_view text) {
  putNumber(out, text.size(), 4);
  out += text;
}

void putList(std::string& out, const std::vector<std::string>& texts) {
  putNumber(out, texts.size(), 4);
  for (const std::string& text : texts) putText(out, text);
}

// Entries and albums share one layout.
void putUnit(std::string& out, std::string_view link, std::string_view bytes,
             const std::vector<std::string>& imageUrls, std::uint32_t count) {
  putText(out, link);
  putText(out, bytes);
  putList(out, imageUrls);
  putNumber(out, count, 4);
}

// Reads the fields of a body; any shortfall leaves it failed, and every later read then yields
// empty values.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : m_bytes(bytes) {}

  bool atEnd() const { return m_bytes.empty(); }
  bool failed() const { return m_failed; }

  std::uint64_t number(int bytes) {
    if (m_failed || m_bytes.size() < static_cast<std::size_t>(bytes)) {
      m_failed = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= std::uint64_t(static_cast<unsigned char>(m_bytes[i])) << (8 * i);
    m_bytes.remove_prefix(bytes);
    return value;
  }
  std::string text() {
    const std::uint64_t length = number(4);
    if (m_failed || m_bytes.size() < length) {
      m_failed = true;
      return {};
    }
    std::string value(m_bytes.substr(0, length));
    m_bytes.remove_prefix(length);
    return value;
  }
  std::vector<std::string> list() {
    std::vector<std::string> texts;
    for (std::uint64_t count = number(4); count > 0 && !m_failed; --count) texts.push_back(text());
    return texts;
  }

 private:
  std::string_view m_bytes;
  bool m_failed = false;
};

std::optional<JournalRecord> readBody(std::string_view body, bool firstFormat) {
  if (body.empty()) return std::nullopt;
  FieldReader fields(body.substr(1));
  auto stamp = [&] { return firstFormat ? std::string() : fields.text(); };
  JournalRecord record;
  switch (body[0]) {
    case 'S':
      record = JournalSite{fields.text()};
      break;
    case 'E':
      record = JournalEntry{fields.text(), fields.text(), fields.list(),
                            static_cast<std::uint32_t>(fields.number(4)), stamp()};
      break;
    case 'A':
      record = JournalAlbum{fields.text(), fields.text(), fields.list(),
                            static_cast<std::uint32_t>(fields.number(4)), stamp()};
      break;
    case 'I': {
      JournalImage image{fields.text(), fields.text(), fields.number(8)};
      if (!firstFormat) {
        image.crc32 = static_cast<std::uint32_t>(fields.number(4));
        image.folder = fields.text();
      }
      record = std::move(image);
      break;
    }
    case 'R':
      record = JournalRun{fields.text()};
      break;
    default:
      return std::nullopt;
  }
  if (fields.failed() || !fields.atEnd()) return std::nullopt;
  return record;
}

// The journal's bytes in order, handed out as asked: exactly count bytes, or nothing when fewer
// are left.
using TakeBytes = std::function<std::optional<std::string_view>(std::size_t count)>;

// The next framed record and its framed size; nothing when it is cut short, longer than a record
// can be or fails its checksum: the journal ends there.
std::optional<std::pair<JournalRecord, std::size_t>> readRecord(const TakeBytes& take,
                                                                bool firstFormat) {
  const std::optional<std::string_view> frameBytes = take(kFrameSize);
  if (!frameBytes) return std::nullopt;
  FieldReader frame(*frameBytes);
  const std::uint64_t length = frame.number(4);
  const std::uint64_t expected = frame.number(4);
  if (length > kMaxRecordBytes) return std::nullopt;
  const std::optional<std::string_view> body = take(length);
  if (!body || checksum(*body) != expected) return std::nullopt;
  std::optional<JournalRecord> record = readBody(*body, firstFormat);
  if (!record) return std::nullopt;
  return std::make_pair(std::move(*record), kFrameSize + length);
}

// Whether the magic begins a journal, and in which format; throws otherwise.
bool checkMagic(std::string_view magic, const std::string& name) {
  if (magic == kMagic) return false;
  if (magic == kFirstMagic) return true;
  throw ExportError("journal " + name +
                    " is not a journal of this program (it does not begin "
                    "with \"" +
                    std::string(kMagic) + "\")");
}

// A journal's start: its magic and its site record. Throws unless both are intact.
struct JournalStart {
  bool firstFormat = false;
  std::string snsBaseUrl;
  std::uint64_t size = 0;
};

JournalStart readStart(const TakeBytes& take, const std::string& name) {
  const std::optional<std::string_view> magic = take(kMagic.size());
  const bool firstFormat = checkMagic(magic.value_or(std::string_view()), name);
  auto first = readRecord(take, firstFormat);
  if (!first || !std::holds_alternative<JournalSite>(first->first))
    throw ExportError("journal " + name + " is damaged at its start: no intact SNS base URL");
  return {firstFormat, std::get<JournalSite>(first->first).snsBaseUrl,
          kMagic.size() + first->second};
}

// The records one at a time, so that a damaged tail, however long, is never held whole.
JournalContents readRecords(const TakeBytes& take, const std::string& name) {
  const auto [firstFormat, snsBaseUrl, startSize] = readStart(take, name);
  JournalContents contents;
  contents.snsBaseUrl = snsBaseUrl;
  std::uint64_t at = startSize;
  while (auto next = readRecord(take, firstFormat)) {
    // A second site record belongs to no run: treat it as damage.
    if (std::holds_alternative<JournalSite>(next->first)) break;
    contents.records.push_back(std::move(next->first));
    at += next->second;
    if (at > kMaxJournalBytes)
      throw ExportError("journal " + name + " is larger than " +
                            std::to_string(kMaxJournalBytes >> 30) + " GiB, more than a run writes",
                        FailureKind::File);
  }
  contents.intactSize = at;
  return contents;
}

}  // namespace

std::string journalStart(const std::string& snsBaseUrl) {
  return std::string(kMagic) + encodeJournalRecord(JournalSite{snsBaseUrl});
}

std::string encodeJournalRecord(const JournalRecord& record) {
  std::string body;
  if (const auto* site = std::get_if<JournalSite>(&record)) {
    body = "S";
    putText(body, site->snsBaseUrl);
  } else if (const auto* entry = std::get_if<JournalEntry>(&record)) {
    body = "E";
    putUnit(body, entry->editLink, entry->bytes, entry->imageUrls, entry->comments);
    putText(body, entry->stamp);
  } else if (const auto* album = std::get_if<JournalAlbum>(&record)) {
    body = "A";
    putUnit(body, album->albumLink, album->bytes, album->imageUrls, album->pictures);
    putText(body, album->stamp);
  } else if (const auto* run = std::get_if<JournalRun>(&record)) {
    body = "R";
    putText(body, run->stamp);
  } else {
    const auto& image = std::get<JournalImage>(record);
    body = "I";
    putText(body, image.url);
    putText(body, image.fileName);
    putNumber(body, image.size, 8);
    putNumber(body, image.crc32.value(), 4);
    putText(body, image.folder);
  }
  // Never written, so that it does not end the journal for the records after it.
  if (body.size() > kMaxRecordBytes) return {};
  std::string framed;
  putNumber(framed, body.size(), 4);
  putNumber(framed, checksum(body), 4);
  return framed + body;
}

std::uint32_t updateCrc32(std::uint32_t crc, std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

JournalContents decodeJournal(std::string_view bytes, const std::string& name) {
  return readRecords(
      [&](std::size_t count) -> std::optional<std::string_view> {
        if (bytes.size() < count) return std::nullopt;
        const std::string_view taken = bytes.substr(0, count);
        bytes.remove_prefix(count);
        return taken;
      },
      name);
}

namespace {

// Takes bytes from the journal file at path: never more than a record and what the file holds.
template <typename Read>
auto readJournalFile(const std::filesystem::path& path, const Read& read) {
  RegularFileReader file(path);
  std::uint64_t left = file.size();
  std::string piece;
  return read(
      [&](std::size_t count) -> std::optional<std::string_view> {
        // Checked before reading: a length field larger than what is left allocates nothing.
        if (left < count) return std::nullopt;
        piece.clear();
        if (file.read(piece, count) < count) return std::nullopt;
        left -= count;
        return piece;
      },
      path.string());
}

}  // namespace

JournalContents readJournal(const std::filesystem::path& path) {
  return readJournalFile(path, readRecords);
}

std::string readJournalSite(const std::filesystem::path& path) {
  return readJournalFile(path, readStart).snsBaseUrl;
}

}  // namespace mirebay
