#include "base/os/file_system.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <zlib.h>

#include "base/os/os_file.h"

namespace {

constexpr size_t kMaxNameLength = 260;
constexpr int kCrcBlockSize = 4096;

}  // namespace

int64_t FileSizeByName(std::string_view fileName) {
  std::string_view name = fileName.substr(0, fileName.find('\0'));
  name = name.substr(0, kMaxNameLength);
  if (name.empty()) return -1;
  // "C:" or "C:\": this platform has no drive letters, so every drive is missing.
  if ((name.size() == 2 || name.size() == 3) && name[1] == ':') return -1;
  while (!name.empty() && name.back() == '\\') name.remove_suffix(1);
  if (name.empty()) return -1;
  const os_file::Entry entry = os_file::Look(name);
  if (entry.kind == os_file::Kind::kFolder) return -2;
  if (entry.kind != os_file::Kind::kFile) return -1;  // Departure: a pipe or device is no file of the game's
  return entry.size;
}

int CopyFileByName(std::string_view sourceName, std::string_view targetName) {
  return os_file::Copy(sourceName, targetName) ? 1 : 0;
}

int DeleteFileByName(std::string_view fileName) {
  return os_file::Remove(fileName) ? 1 : 0;
}

int RenameFileByName(std::string_view fromName, std::string_view toName) {
  return os_file::Rename(fromName, toName) ? 1 : 0;
}

int SetFileAttributesByName(std::string_view fileName, uint32_t /*attributes*/) {
  // Kept for the save step that hides Save.dat; no system we build for has a bit the game needs.
  return os_file::Look(fileName).kind != os_file::Kind::kMissing ? 1 : 0;
}

uint32_t FileCRC32(std::string_view fileName) {
  int fd = os_file::Open(fileName, os_file::OpenMode::kReadExisting);
  if (fd < 0) return 0;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kCrcBlockSize]);
  uLong crc = crc32(0L, Z_NULL, 0);
  if (block) {
    for (;;) {
      int64_t got = os_file::Read(fd, block.get(), kCrcBlockSize);
      crc = crc32(crc, block.get(), static_cast<uInt>(got));
      if (got < kCrcBlockSize) break;
    }
  }
  os_file::Close(fd);
  return block ? static_cast<uint32_t>(crc) : 0;
}
