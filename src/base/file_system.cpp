#include "base/file_system.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "base/os_file.h"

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
  struct stat info;
  if (::stat(os_file::NativePath(name).c_str(), &info) != 0) return -1;
  if (S_ISDIR(info.st_mode)) return -2;
  return static_cast<int64_t>(info.st_size);
}

int CopyFileByName(std::string_view sourceName, std::string_view targetName) {
  std::string source = os_file::NativePath(sourceName);
  std::string target = os_file::NativePath(targetName);
  if (source.empty() || target.empty()) return 0;
  std::error_code error;
  bool copied = std::filesystem::copy_file(source, target,
                                           std::filesystem::copy_options::overwrite_existing, error);
  return copied && !error ? 1 : 0;
}

int DeleteFileByName(std::string_view fileName) {
  std::string path = os_file::NativePath(fileName);
  if (path.empty()) return 0;
  return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

int SetFileAttributesByName(std::string_view fileName, uint32_t /*attributes*/) {
  // Hidden, system, archive and read-only bits have no counterpart the game needs here; the
  // call succeeds for an existing name and changes nothing.
  std::string path = os_file::NativePath(fileName);
  if (path.empty()) return 0;
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? 1 : 0;
}

int ReplaceFileByName(std::string_view sourceName, std::string_view targetName) {
  std::string source = os_file::NativePath(sourceName);
  std::string target = os_file::NativePath(targetName);
  if (source.empty() || target.empty()) return 0;
  int fd = os_file::Open(sourceName, os_file::OpenMode::kReadExisting);
  if (fd < 0) return 0;
  bool synced = ::fsync(fd) == 0;
  os_file::Close(fd);
  if (!synced) return 0;
  return std::rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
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
