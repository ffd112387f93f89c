#include "base/os/whole_file.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "base/os/os_file.h"

namespace {

// Reads from the file's position to its end, or until limit bytes are in *bytes. The file's
// size only sizes the first read (one byte more, to meet the end in the same read); the reads
// say where it ends, so a file that grows meanwhile is still cut at limit. false when there
// was no memory for the bytes.
bool ReadUpTo(int fd, std::string* bytes, size_t limit) {
  bytes->clear();
  const int64_t position = os_file::Seek(fd, 0, 1);
  const int64_t size = os_file::Size(fd);
  const uint64_t expected = position >= 0 && size > position ? static_cast<uint64_t>(size - position) : 0;
  constexpr size_t kBlock = 65536;
  size_t want = static_cast<size_t>(std::min<uint64_t>(limit, expected + 1));
  try {
    while (want > 0) {
      const size_t at = bytes->size();
      bytes->resize(at + want);
      const int64_t got = os_file::Read(fd, bytes->data() + at, static_cast<int64_t>(want));
      bytes->resize(at + static_cast<size_t>(got));
      if (static_cast<size_t>(got) < want) break;
      want = std::min(kBlock, limit - bytes->size());
    }
  } catch (const std::bad_alloc&) {
    bytes->clear();
    bytes->shrink_to_fit();
    return false;
  }
  return true;
}

// The whole file from its start. One byte more than allowed tells a file that is too long from
// one that fits exactly.
bool ReadWholeBounded(int fd, std::string* bytes, size_t maxBytes) {
  // A file whose size already says it is too long is not read at all.
  if (os_file::Size(fd) > static_cast<int64_t>(std::min<uint64_t>(maxBytes, INT64_MAX))) return false;
  const size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  if (!ReadUpTo(fd, bytes, limit)) return false;
  if (bytes->size() > maxBytes) {
    bytes->clear();
    bytes->shrink_to_fit();
    return false;
  }
  return true;
}

// ReadWholeBounded of a file just opened (-1: it could not be), which is then closed.
bool ReadWholeAndClose(int fd, std::string* bytes, size_t maxBytes) {
  if (fd < 0) return false;
  const bool read = ReadWholeBounded(fd, bytes, maxBytes);
  os_file::Close(fd);
  return read;
}

}  // namespace

bool ReadWholeOpenFile(int fd, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  return fd >= 0 && os_file::Seek(fd, 0, 0) == 0 && ReadWholeBounded(fd, bytes, maxBytes);
}

bool ReadWholeFile(std::string_view fileName, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  return ReadWholeAndClose(os_file::Open(fileName, os_file::OpenMode::kReadExisting), bytes, maxBytes);
}

bool ReadWholeFileAtPath(const std::string& path, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  return ReadWholeAndClose(os_file::OpenPathForReading(path), bytes, maxBytes);
}

bool ReadFileStart(std::string_view fileName, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  const int fd = os_file::Open(fileName, os_file::OpenMode::kReadExisting);
  if (fd < 0) return false;
  const bool read = ReadUpTo(fd, bytes, maxBytes);
  os_file::Close(fd);
  return read;
}

bool ReadFileEnd(std::string_view fileName, std::string* bytes, size_t count) {
  bytes->clear();
  const int fd = os_file::Open(fileName, os_file::OpenMode::kReadExisting);
  if (fd < 0) return false;
  const int64_t length = os_file::Size(fd);
  bool read = length >= 0 && static_cast<uint64_t>(length) >= count &&
              os_file::Seek(fd, length - static_cast<int64_t>(count), 0) >= 0 && ReadUpTo(fd, bytes, count) &&
              bytes->size() == count;
  os_file::Close(fd);
  if (!read) bytes->clear();
  return read;
}
