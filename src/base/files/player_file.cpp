#include "base/files/player_file.h"

#include <algorithm>
#include <vector>

#include "base/files/data_folder_lock.h"
#include "base/os/file_system.h"
#include "base/os/os_file.h"

namespace {

bool Exists(const std::string& name) { return FileSizeByName(name) >= 0; }

// --- The replacement write ------------------------------------------------------------------

// The name a write goes to: the file itself, or, when it is a link to a regular file, the file
// the link leads to.
std::string WriteTargetName(std::string_view fileName) {
  // Departure: a player's file that is a link is written where it leads, so the link stays.
  // Only a link to a regular file is followed: replacing a device or a folder's entry
  // elsewhere is never what writing the player's file means.
  std::string linked = os_file::LinkedFile(fileName);
  return linked.empty() ? std::string(fileName) : linked;
}

// The replacement a given writer leaves beside the write target: writer 0 is the ".new" of
// versions before the process number was part of the name.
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

// The writers whose replacements of this file are left over: every other one while this
// process holds the data folder lock (a writer holds it until its replacement is renamed or
// removed), else those whose process has ended. Sorted.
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
// that CommitReplacement renames over it, so a crash leaves the old file or the new one.
// On failure no replacement file is left.
bool WriteReplacement(std::string_view fileName, std::string_view bytes) {
  const std::string replacement = ReplacementFileName(fileName);
  RemoveStaleReplacements(fileName);
  // Departure: created exclusively and never through a link. A leftover of a killed write, or
  // a link planted there, is unlinked first: that removes the name only.
  DeleteFileByName(replacement);
  const int fd = os_file::CreateExclusive(replacement);
  if (fd < 0) return false;
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Synced before it can be renamed into place: after a power cut the target holds the old
  // bytes or the new ones, never a renamed empty file.
  const bool written = os_file::Write(fd, bytes.data(), size) == size && os_file::Sync(fd);
  os_file::Close(fd);
  if (!written) DeleteFileByName(replacement);
  return written;
}

// Renames a writer's replacement over the write target and syncs the folder; on failure the
// replacement is removed and the old file is as it was.
bool CommitReplacement(std::string_view fileName, int64_t writer) {
  const std::string target = WriteTargetName(fileName);
  const std::string replacement = ReplacementFileNameOf(fileName, writer);
  if (!os_file::Rename(replacement, target)) {
    DeleteFileByName(replacement);
    return false;
  }
  // Departure: the rename itself lives in the folder: synced, it survives a power cut.
  os_file::SyncFolderOf(target);
  return true;
}

// --- The pair -------------------------------------------------------------------------------

// A second name for an existing file, the folder synced (a hard link; where the file system
// has none, a synced copy). The new name must not exist.
bool LinkFile(const std::string& existingName, const std::string& newName) {
  if (!os_file::Link(existingName, newName)) {
    // A file system without hard links (FAT, some network shares): a synced copy serves.
    if (os_file::Look(existingName).kind != os_file::Kind::kFile) return false;
    const int in = os_file::Open(existingName, os_file::OpenMode::kReadExisting);
    if (in < 0) return false;
    const int out = os_file::CreateExclusive(newName);
    bool copied = out >= 0;
    char block[4096];
    for (int64_t got = 1; copied && got > 0;) {
      got = os_file::Read(in, block, sizeof block);
      copied = os_file::Write(out, block, got) == got;
    }
    copied = copied && os_file::Sync(out);
    os_file::Close(in);
    os_file::Close(out);
    if (!copied) {
      if (out >= 0) DeleteFileByName(newName);
      return false;
    }
  }
  os_file::SyncFolderOf(newName);
  return true;
}

// Renames over whatever the target is and syncs the target's folder.
void RenameOver(const std::string& fromName, const std::string& toName) {
  if (os_file::Rename(fromName, toName)) os_file::SyncFolderOf(toName);
}

// The name the old first file is kept under while the pair is replaced.
std::string KeptFileName(const FilePair& pair) { return WriteTargetName(pair.first) + ".old"; }

// Puts the kept first file back, or removes a first file that had none before it, so that the
// pair on disk is the old one again.
void PutOldFirstBack(const FilePair& pair) {
  const std::string target = WriteTargetName(pair.first);
  if (Exists(KeptFileName(pair))) {
    RenameOver(KeptFileName(pair), target);
  } else {
    DeleteFileByName(target);
  }
}

// The rename of both replacements of one writer, the old first file kept reachable until the
// second is in place. false with the old pair back on disk.
bool CommitPair(const FilePair& pair, int64_t writer) {
  const std::string target = WriteTargetName(pair.first);
  const std::string kept = KeptFileName(pair);
  const bool hadFirst = Exists(target);
  const bool firstWaiting = Exists(ReplacementFileNameOf(pair.first, writer));
  if (hadFirst && firstWaiting && !Exists(kept) && !LinkFile(target, kept)) {
    DeleteFileByName(ReplacementFileNameOf(pair.first, writer));
    DeleteFileByName(ReplacementFileNameOf(pair.second, writer));
    return false;
  }
  if (firstWaiting && !CommitReplacement(pair.first, writer)) {
    DeleteFileByName(ReplacementFileNameOf(pair.second, writer));
    if (hadFirst) DeleteFileByName(kept);
    return false;
  }
  if (!CommitReplacement(pair.second, writer)) {
    // Departure: a second file that cannot be replaced (read-only, another owner's, a mount)
    // would leave a new first file with the old second one, a pair the next game deletes.
    PutOldFirstBack(pair);
    return false;
  }
  DeleteFileByName(kept);
  return true;
}

}  // namespace

std::string MaskBytes(std::string_view bytes) {
  std::string masked(bytes);
  for (char& c : masked) c = static_cast<char>(static_cast<uint8_t>(c) ^ kFileMask);
  return masked;
}

bool ReplaceWholeFile(std::string_view fileName, std::string_view bytes) {
  const DataFolderLock lock;
  return WriteReplacement(fileName, bytes) && CommitReplacement(fileName, os_file::ProcessId());
}

void RecoverFilePair(const FilePair& pair) {
  const DataFolderLock lock;
  std::vector<int64_t> writers = StaleReplacementWriters(pair.first);
  for (int64_t writer : StaleReplacementWriters(pair.second)) writers.push_back(writer);
  std::sort(writers.begin(), writers.end());
  writers.erase(std::unique(writers.begin(), writers.end()), writers.end());
  const std::string target = WriteTargetName(pair.first);
  const std::string kept = KeptFileName(pair);
  bool finished = false;
  for (int64_t writer : writers) {
    const std::string firstNew = ReplacementFileNameOf(pair.first, writer);
    const std::string secondNew = ReplacementFileNameOf(pair.second, writer);
    if (finished || !Exists(secondNew)) continue;
    // The first replacement already renamed into place, or still waiting beside it.
    const std::string first = Exists(firstNew) ? firstNew : target;
    if (Exists(first) && pair.belong(first, secondNew)) finished = CommitPair(pair, writer);
  }
  RemoveStaleReplacements(pair.first);
  RemoveStaleReplacements(pair.second);
  if (!Exists(kept)) return;
  // Killed after the first file was kept: the pair on disk is whole with the first file in
  // place, or whole again with the kept one put back.
  if (Exists(target) && !pair.belong(target, pair.second) && pair.belong(kept, pair.second)) {
    RenameOver(kept, target);
  } else if (!Exists(target)) {
    RenameOver(kept, target);
  } else {
    DeleteFileByName(kept);
  }
}

bool WriteFilePair(const FilePair& pair, std::string_view firstBytes, std::string_view secondBytes) {
  const DataFolderLock lock;
  RecoverFilePair(pair);
  if (!WriteReplacement(pair.first, firstBytes)) return false;
  if (!WriteReplacement(pair.second, secondBytes)) {
    DeleteFileByName(ReplacementFileName(pair.first));
    return false;
  }
  // A stale kept file was dealt with by the recovery; anything else under its name is not ours.
  DeleteFileByName(KeptFileName(pair));
  return CommitPair(pair, os_file::ProcessId());
}

bool CreateFolderByName(std::string_view folderName) { return os_file::MakeFolder(folderName); }

std::vector<std::string> FileNamesInFolder(std::string_view folderName) { return os_file::FilesInFolder(folderName); }

std::string CreatePrivateTempFolder(std::string_view prefix) { return os_file::MakePrivateTempFolder(prefix); }
