#include "base/files/file_system.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <memory>
#include <new>
#include <string>
#include <zlib.h>

#include "base/files/data_folder_lock.h"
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

int SetFileAttributesByName(std::string_view fileName, uint32_t /*attributes*/) {
  // Hidden, system, archive and read-only bits have no counterpart the game needs here; the
  // call succeeds for an existing name and changes nothing.
  return os_file::Look(fileName).kind != os_file::Kind::kMissing ? 1 : 0;
}

int ReplaceFileByName(std::string_view sourceName, std::string_view targetName) {
  // Opened for writing: Windows flushes a file only through a handle that may write it.
  int fd = os_file::Open(sourceName, os_file::OpenMode::kReadWriteExisting);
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

std::string ReplacementFileNameOf(std::string_view fileName, int64_t writer) {
  std::string name = WriteTargetName(fileName) + ".new";
  if (writer != 0) name += "." + std::to_string(writer);
  return name;
}

std::string ReplacementFileName(std::string_view fileName) {
  // Departure: the process number is part of the name, so two copies of the game on one folder
  // never write into each other's replacement.
  return ReplacementFileNameOf(fileName, os_file::ProcessId());
}

std::vector<int64_t> StaleReplacementWriters(std::string_view fileName) {
  const std::string stem = ReplacementFileNameOf(fileName, 0);
  const size_t split = stem.find_last_of("\\/");
  const std::string folder = split == std::string::npos ? "." : stem.substr(0, split);
  const std::string prefix = split == std::string::npos ? stem : stem.substr(split + 1);
  const int64_t self = os_file::ProcessId();
  const bool locked = HoldingDataFolderLock();
  std::vector<int64_t> writers;
  for (const std::string& name : os_file::FilesInFolder(folder)) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string tail = name.substr(prefix.size());
    int64_t writer = 0;
    if (!tail.empty()) {
      if (tail.size() < 2 || tail.size() > 18 || tail[0] != '.' ||
          tail.find_first_not_of("0123456789", 1) != std::string::npos) {
        continue;
      }
      writer = std::stoll(tail.substr(1));
      if (writer == 0 || writer == self) continue;
      if (!locked && os_file::ProcessRuns(writer)) continue;
    }
    writers.push_back(writer);
  }
  std::sort(writers.begin(), writers.end());
  return writers;
}

void RemoveStaleReplacements(std::string_view fileName) {
  for (int64_t writer : StaleReplacementWriters(fileName)) DeleteFileByName(ReplacementFileNameOf(fileName, writer));
}

// Departure: a player's file is never rewritten in place; the new bytes go to a file beside it
// that CommitReplacementFile renames over it, so a crash leaves the old file or the new one.
int WriteReplacementFile(std::string_view fileName, std::string_view bytes) {
  const std::string replacement = ReplacementFileName(fileName);
  RemoveStaleReplacements(fileName);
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

int CommitReplacementFileOf(std::string_view fileName, int64_t writer) {
  const std::string target = WriteTargetName(fileName);
  const std::string replacement = ReplacementFileNameOf(fileName, writer);
  if (!os_file::Rename(replacement, target)) {
    DeleteFileByName(replacement);
    return 0;
  }
  // Departure: the rename itself lives in the folder: synced, it survives a power cut.
  os_file::SyncFolderOf(target);
  return 1;
}

int CommitReplacementFile(std::string_view fileName) {
  return CommitReplacementFileOf(fileName, os_file::ProcessId());
}

int LinkFileByName(std::string_view existingName, std::string_view newName) {
  if (!os_file::Link(existingName, newName)) {
    // A file system without hard links (FAT, some network shares): a synced copy serves.
    if (os_file::Look(existingName).kind != os_file::Kind::kFile) return 0;
    const int in = os_file::Open(existingName, os_file::OpenMode::kReadExisting);
    if (in < 0) return 0;
    const int out = os_file::CreateExclusive(newName);
    bool copied = out >= 0;
    char block[kCrcBlockSize];
    for (int64_t got = 1; copied && got > 0;) {
      got = os_file::Read(in, block, sizeof block);
      copied = os_file::Write(out, block, got) == got;
    }
    copied = copied && os_file::Sync(out);
    os_file::Close(in);
    os_file::Close(out);
    if (!copied) {
      if (out >= 0) DeleteFileByName(newName);
      return 0;
    }
  }
  os_file::SyncFolderOf(newName);
  return 1;
}

int MoveFileByName(std::string_view fromName, std::string_view toName) {
  if (!os_file::Rename(fromName, toName)) return 0;
  os_file::SyncFolderOf(toName);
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

std::string CreatePrivateTempFolder(std::string_view prefix) { return os_file::MakePrivateTempFolder(prefix); }

std::vector<std::string> FileNamesInFolder(std::string_view folderName) {
  return os_file::FilesInFolder(folderName);
}
