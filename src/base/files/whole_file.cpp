/*
 * Reads a file's first bytes, its whole body under a size cap, or its last bytes, and writes files
 * whole through a replacement beside them that is then committed. Every read goes through
 * ReadUpTo, which reads in 64 KiB blocks; ReplaceWholeFile runs WriteReplacement and then
 * CommitReplacement while it holds the data folder lock.
 */
#include "base/files/whole_file.h"

#include "base/files/data_folder_lock.h"
#include "base/files/file.h"
#include "base/files/file_system.h"

#include <algorithm>
#include <limits>

namespace {

// Reads up to limit bytes from the open file's current position.
bool ReadUpTo(int file, std::string* bytes, size_t limit) {
  bytes->clear();
  constexpr size_t kBlock = 65536;
  while (bytes->size() < limit) {
    const size_t want = std::min(kBlock, limit - bytes->size());
    const size_t at = bytes->size();
    bytes->resize(at + want);
    const int32_t got = ReadBytes(file, bytes->data() + at, static_cast<int32_t>(want));
    // A failed read (negative count) counts as zero bytes, so the string keeps only what arrived,
    // and a short read ends the loop.
    bytes->resize(at + static_cast<size_t>(std::max(got, 0)));
    if (static_cast<size_t>(std::max(got, 0)) < want) break;
  }
  return true;
}

}  // namespace

std::string ReplacementPath(const std::string& path) { return ReplacementFileName(path); }

bool ReadFileStart(const std::string& path, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  // The size check turns away a missing name, a folder (-2) and anything that is not a regular
  // file before opening.
  if (FileSizeByName(path) < 0) return false;
  const int file = OpenFileForReading(-1, path);
  if (file == 0) return false;
  ReadUpTo(file, bytes, maxBytes);
  CloseFileObject(file);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, size_t maxBytes) {
  // One byte more than allowed tells a file that is too long from one that fits exactly.
  const size_t limit = std::min<size_t>(maxBytes, std::numeric_limits<int32_t>::max() - 1) + 1;
  if (!ReadFileStart(path, bytes, limit)) return false;
  // With maxBytes of 1 MiB the limit is 1 MiB + 1: a file of exactly 1 MiB is read whole and
  // passes, while a longer one yields 1 MiB + 1 bytes and is refused.
  if (bytes->size() > maxBytes) {
    bytes->clear();
    return false;
  }
  return true;
}

bool ReadFileEnd(const std::string& path, std::string* bytes, size_t count) {
  bytes->clear();
  if (FileSizeByName(path) < 0) return false;
  const int file = OpenFileForReading(-1, path);
  if (file == 0) return false;
  const int64_t length = FileObjectLength(file);
  // A file shorter than count fails here, before any seek.
  bool ok = length >= static_cast<int64_t>(count) &&
            SeekFileObject(file, length - static_cast<int64_t>(count)) != 0xFFFFFFFFu;
  if (ok) {
    ReadUpTo(file, bytes, count);
    ok = bytes->size() == count;
  }
  CloseFileObject(file);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteReplacement(const std::string& path, std::string_view bytes) {
  return WriteReplacementFile(path, bytes) != 0;
}

bool CommitReplacement(const std::string& path) { return CommitReplacementFile(path) != 0; }

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  const DataFolderLock lock;
  return WriteReplacement(path, bytes) && CommitReplacement(path);
}

std::string MaskBytes(std::string_view bytes) {
  std::string masked(bytes);
  for (char& c : masked) c = static_cast<char>(static_cast<uint8_t>(c) ^ kFileMask);
  return masked;
}
