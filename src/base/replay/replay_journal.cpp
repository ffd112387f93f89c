/*
 * Keeps a recording through crashes and joins what survived into a replay file. JournalWriter
 * writes each append as records, each holding a length, a flag saying the append continues, a
 * CRC-32 and the data, and syncs after every append. JournalReader reads records back and stops at
 * the first torn or damaged one. JoinJournal copies them into a temporary file through
 * RecordingOutput, marking each finished append, and Commit truncates to the last mark and renames
 * the file into place.
 */
#include "base/replay/replay_journal.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/os/file_system.h"
#include "base/os/os_file.h"

namespace replay {

namespace {

constexpr size_t kMagicBytes = sizeof kJournalMagic + 1;
constexpr uint8_t kContinues = 1;

std::string JournalStart() {
  std::string start(kJournalMagic, sizeof kJournalMagic);
  start.push_back(static_cast<char>(kJournalVersion));
  return start;
}

// The records of one append, ready to be written in one go.
std::string Records(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + (bytes.size() / kMaxJournalRecordBytes + 1) * kJournalRecordHeaderBytes);
  // Splits the bytes into records of at most kMaxJournalRecordBytes, and every record but the last
  // carries the continues flag. Example: an append of two and a half limits gives three records
  // flagged 1, 1, 0.
  do {
    const size_t n = std::min(bytes.size(), kMaxJournalRecordBytes);
    uint8_t head[kJournalRecordHeaderBytes];
    WriteLe32(head, static_cast<uint32_t>(n));
    head[4] = n < bytes.size() ? kContinues : 0;
    const std::string_view lengthAndFlags(reinterpret_cast<const char*>(head), 5);
    // The CRC is seeded with the CRC of the length and flag bytes, so a damaged length or flag
    // fails the check just as damaged data does.
    WriteLe32(head + 5, Crc32(bytes.substr(0, n), Crc32(lengthAndFlags)));
    out.append(reinterpret_cast<const char*>(head), sizeof head);
    out.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  } while (!bytes.empty());
  return out;
}

// Removes whatever stands under the name (the name only: a link's target is untouched) and
// creates the file exclusively.
int CreateFresh(const std::string& name) {
  DeleteFileByName(name);
  return os_file::CreateExclusive(name);
}

}  // namespace

bool HasRoomFor(const std::string& name, uint64_t bytes) {
  const int64_t free = os_file::FreeBytesBeside(name);
  // A negative answer means the free space is unknown, and the write is allowed. Otherwise the
  // free space must hold the bytes and still leave kPlayerFileReserve; the subtraction runs only
  // after the first test, so it cannot wrap.
  if (free < 0) return true;
  return static_cast<uint64_t>(free) >= bytes &&
         static_cast<uint64_t>(free) - bytes >= static_cast<uint64_t>(kPlayerFileReserve);
}

// --- Writing the journal -------------------------------------------------------------------

SpaceStatus JournalWriter::Create(const std::string& name) {
  Close();
  const std::string start = JournalStart();
  if (!HasRoomFor(name, start.size())) return SpaceStatus::kNoRoom;
  const int fd = CreateFresh(name);
  if (fd < 0) return SpaceStatus::kFailed;
  // Locked while the game runs: a second copy of the game tidying the folder leaves it alone.
  os_file::TryLock(fd);
  // The folder is synced as well as the file, so the journal's name survives a crash. On failure
  // the half-made file is removed and the writer stays closed.
  if (os_file::Write(fd, start.data(), static_cast<int64_t>(start.size())) != static_cast<int64_t>(start.size()) ||
      !os_file::Sync(fd) || !os_file::SyncFolderOf(name)) {
    os_file::Close(fd);
    DeleteFileByName(name);
    return SpaceStatus::kFailed;
  }
  name_ = name;
  fd_ = fd;
  size_ = start.size();
  return SpaceStatus::kOk;
}

SpaceStatus JournalWriter::Append(std::string_view bytes) {
  if (fd_ < 0) return SpaceStatus::kFailed;
  // An empty append writes nothing, so a zero-length record, which the reader treats as damage, is
  // never written.
  if (bytes.empty()) return SpaceStatus::kOk;
  const std::string records = Records(bytes);
  if (!HasRoomFor(name_, records.size())) return SpaceStatus::kNoRoom;
  const int64_t size = static_cast<int64_t>(records.size());
  // size_ counts only appends that were written whole and synced, and it is the point the failure
  // path truncates back to.
  if (os_file::Write(fd_, records.data(), size) == size && os_file::Sync(fd_)) {
    size_ += records.size();
    return SpaceStatus::kOk;
  }
  // Back to the last whole append, so that a later append does not follow a torn record.
  os_file::Truncate(fd_, static_cast<int64_t>(size_));
  os_file::Seek(fd_, static_cast<int64_t>(size_), 0);
  return SpaceStatus::kFailed;
}

void JournalWriter::Close() {
  if (fd_ >= 0) os_file::Close(fd_);
  fd_ = -1;
}

void JournalWriter::Remove() {
  Close();
  if (!name_.empty()) DeleteFileByName(name_);
  name_.clear();
  size_ = 0;
}

// --- Reading the journal -------------------------------------------------------------------

JournalReader::~JournalReader() { os_file::Close(fd_); }

bool JournalReader::Stop(const std::string& why) {
  if (problem_.empty()) problem_ = why + " (at byte " + std::to_string(at_) + ")";
  return false;
}

bool JournalReader::Open(const std::string& name) {
  os_file::Close(fd_);
  at_ = 0;
  problem_.clear();
  fd_ = os_file::Open(name, os_file::OpenMode::kReadExisting);
  if (fd_ < 0) {
    problem_ = "not a readable file";
    return false;
  }
  char start[kMagicBytes];
  if (os_file::Read(fd_, start, kMagicBytes) != static_cast<int64_t>(kMagicBytes) ||
      std::string_view(start, kMagicBytes) != JournalStart()) {
    problem_ = "not a Varnex replay journal";
    return false;
  }
  at_ = kMagicBytes;
  return true;
}

bool JournalReader::Next(std::string* bytes, bool* continues) {
  if (fd_ < 0 || !problem_.empty()) return false;
  uint8_t head[kJournalRecordHeaderBytes];
  const int64_t got = os_file::Read(fd_, head, sizeof head);
  // Zero bytes where a header would start is the journal's clean end: false with no problem set,
  // unlike a partial header.
  if (got == 0) return false;
  if (got != static_cast<int64_t>(sizeof head)) return Stop("a record cut short");
  const uint32_t n = ReadLe32(head);
  // The header is damaged if the length is zero or above the record limit, or if any flag bit
  // other than the continues bit is set.
  if (n == 0 || n > kMaxJournalRecordBytes || (head[4] & ~kContinues) != 0) {
    return Stop("a damaged record of " + std::to_string(n) + " bytes");
  }
  bytes->resize(n);
  if (os_file::Read(fd_, bytes->data(), n) != static_cast<int64_t>(n)) return Stop("a record cut short");
  const std::string_view lengthAndFlags(reinterpret_cast<const char*>(head), 5);
  if (ReadLe32(head + 5) != Crc32(*bytes, Crc32(lengthAndFlags))) return Stop("a record that fails its CRC-32");
  at_ += sizeof head + n;
  *continues = (head[4] & kContinues) != 0;
  return true;
}

// True only when the file is open and its lock can be taken here; Create takes that lock on the
// journal it writes.
bool JournalReader::Unused() { return fd_ >= 0 && os_file::TryLock(fd_); }

// --- The recording file ----------------------------------------------------------------------

SpaceStatus RecordingOutput::Create(const std::string& name, uint64_t maxBytes) {
  Abort();
  const std::string temporary = name + ".new";
  if (!HasRoomFor(temporary, 0)) return SpaceStatus::kNoRoom;
  fd_ = CreateFresh(temporary);
  if (fd_ < 0) return SpaceStatus::kFailed;
  name_ = name;
  size_ = marked_ = 0;
  maxBytes_ = maxBytes;
  return SpaceStatus::kOk;
}

SpaceStatus RecordingOutput::Write(std::string_view bytes) {
  if (fd_ < 0) return SpaceStatus::kFailed;
  // size_ never exceeds maxBytes_, so this subtraction cannot wrap. A piece that would cross the
  // bound is refused whole with kTooLong.
  if (bytes.size() > maxBytes_ - size_) return SpaceStatus::kTooLong;
  if (!HasRoomFor(name_, bytes.size())) return SpaceStatus::kNoRoom;
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (os_file::Write(fd_, bytes.data(), size) != size) return SpaceStatus::kFailed;
  size_ += bytes.size();
  return SpaceStatus::kOk;
}

SpaceStatus RecordingOutput::Commit() {
  if (fd_ < 0) return SpaceStatus::kFailed;
  const std::string temporary = name_ + ".new";
  // Bytes after the last mark belong to an append that never finished. They are cut off before the
  // file is synced and renamed over name_.
  const bool written = (marked_ == size_ || os_file::Truncate(fd_, static_cast<int64_t>(marked_))) &&
                       os_file::Sync(fd_);
  os_file::Close(fd_);
  fd_ = -1;
  if (!written || !os_file::Rename(temporary, name_)) {
    DeleteFileByName(temporary);
    return SpaceStatus::kFailed;
  }
  os_file::SyncFolderOf(name_);
  return SpaceStatus::kOk;
}

void RecordingOutput::Abort() {
  if (fd_ < 0) return;
  os_file::Close(fd_);
  fd_ = -1;
  DeleteFileByName(name_ + ".new");
}

JoinResult JoinJournal(const std::string& journalName, const std::string& recordingName, uint64_t maxBytes) {
  JoinResult result;
  JournalReader reader;
  if (!reader.Open(journalName)) {
    result.problem = reader.problem();
    return result;
  }
  // Read ahead to the first whole append before creating anything: a journal without one
  // leaves no file behind.
  std::string bytes;
  bool continues = false;
  if (!reader.Next(&bytes, &continues)) {
    result.problem = reader.problem();
    return result;
  }
  RecordingOutput output;
  result.status = output.Create(recordingName, maxBytes);
  while (result.status == SpaceStatus::kOk) {
    result.status = output.Write(bytes);
    if (result.status != SpaceStatus::kOk) break;
    // Only a record that ends its append moves the mark. Example: records flagged 1, 0, 1 and then
    // the journal's end put the mark after the second record; the third is written but unmarked,
    // and the problem is reported as the last append cut short.
    if (!continues) output.Mark();
    if (!reader.Next(&bytes, &continues)) break;
  }
  result.problem = reader.problem();
  if (result.problem.empty() && result.status == SpaceStatus::kOk && continues) {
    result.problem = "the last append cut short";
  }
  // A recording cut at its size bound is kept up to there, as one cut short by a crash is.
  if (result.status == SpaceStatus::kTooLong) {
    if (result.problem.empty()) result.problem = "longer than a recording may be";
    result.status = SpaceStatus::kOk;
  }
  if (result.status != SpaceStatus::kOk) return result;
  if (output.Marked() == 0) return result;   // no whole append: nothing kept
  result.bytes = output.Marked();
  // Commit truncates to the mark, so bytes is exactly what the recording keeps; a failed commit
  // reports zero bytes.
  result.status = output.Commit();
  if (result.status != SpaceStatus::kOk) result.bytes = 0;
  return result;
}

}  // namespace replay
