#include "base/file_system.h"

#include <memory>
#include <new>
#include <string>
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

int SetFileAttributesByName(std::string_view fileName, uint32_t /*attributes*/) {
  // Hidden, system, archive and read-only bits have no counterpart the game needs here; the
  // call succeeds for an existing name and changes nothing.
  return os_file::Look(fileName).kind != os_file::Kind::kMissing ? 1 : 0;
}

int ReplaceFileByName(std::string_view sourceName, std::string_view targetName) {
  int fd = os_file::Open(sourceName, os_file::OpenMode::kReadExisting);
  if (fd < 0) return 0;
  bool synced = os_file::Sync(fd);
  os_file::Close(fd);
  if (!synced) return 0;
  if (!os_file::Rename(sourceName, targetName)) return 0;
  os_file::SyncFolderOf(targetName);
  return 1;
}

std::string WriteTargetName(std::string_view fileName) {
  // Departure: a player's file that is a link is written where it leads, so the link stays.
  // Only a link to a regular file is followed: replacing a device or a folder's entry
  // elsewhere is never what writing the player's file means.
  std::string linked = os_file::LinkedFile(fileName);
  return linked.empty() ? std::string(fileName) : linked;
}

std::string ReplacementFileName(std::string_view fileName) { return WriteTargetName(fileName) + ".new"; }

// Departure: a player's file is never rewritten in place; the new bytes go to a file beside it
// that CommitReplacementFile renames over it, so a crash leaves the old file or the new one.
int WriteReplacementFile(std::string_view fileName, std::string_view bytes) {
  const std::string replacement = ReplacementFileName(fileName);
  // Departure: created exclusively and never through a link. A leftover of a killed write, or
  // a link planted there, is unlinked first: that removes the name only.
  DeleteFileByName(replacement);
  const int fd = os_file::CreateExclusive(replacement);
  if (fd < 0) return 0;
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Synced before it can be renamed into place: after a power cut the target holds the old
  // bytes or the new ones, never a renamed empty file.
  const bool written = os_file::Write(fd, bytes.data(), size) == size && os_file::Sync(fd);
  os_file::Close(fd);
  if (!written) DeleteFileByName(replacement);
  return written ? 1 : 0;
}

int CommitReplacementFile(std::string_view fileName) {
  const std::string target = WriteTargetName(fileName);
  const std::string replacement = target + ".new";
  if (!os_file::Rename(replacement, target)) {
    DeleteFileByName(replacement);
    return 0;
  }
  // Departure: the rename itself lives in the folder: synced, it survives a power cut.
  os_file::SyncFolderOf(target);
  return 1;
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

int CreateFolderByName(std::string_view folderName) { return os_file::MakeFolder(folderName) ? 1 : 0; }

std::vector<std::string> FileNamesInFolder(std::string_view folderName) {
  return os_file::FilesInFolder(folderName);
}
