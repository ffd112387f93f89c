#include "base/files/file_pair.h"

#include <algorithm>
#include <vector>

#include "base/files/data_folder_lock.h"
#include "base/files/file_system.h"
#include "base/os/os_file.h"

namespace {

bool Exists(const std::string& name) { return FileSizeByName(name) >= 0; }

// Puts the kept first file back, or removes a first file that had none before it, so that the
// pair on disk is the old one again.
void PutOldFirstBack(const FilePair& pair) {
  const std::string target = WriteTargetName(pair.first);
  if (Exists(KeptFileName(pair))) {
    MoveFileByName(KeptFileName(pair), target);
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
  if (hadFirst && firstWaiting && !Exists(kept) && LinkFileByName(target, kept) == 0) {
    DeleteFileByName(ReplacementFileNameOf(pair.first, writer));
    DeleteFileByName(ReplacementFileNameOf(pair.second, writer));
    return false;
  }
  if (firstWaiting && CommitReplacementFileOf(pair.first, writer) == 0) {
    DeleteFileByName(ReplacementFileNameOf(pair.second, writer));
    if (hadFirst) DeleteFileByName(kept);
    return false;
  }
  if (CommitReplacementFileOf(pair.second, writer) == 0) {
    // Departure: a second file that cannot be replaced (read-only, another owner's, a mount)
    // would leave a new first file with the old second one, a pair the next game deletes.
    PutOldFirstBack(pair);
    return false;
  }
  DeleteFileByName(kept);
  return true;
}

}  // namespace

std::string KeptFileName(const FilePair& pair) { return WriteTargetName(pair.first) + ".old"; }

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
    MoveFileByName(kept, target);
  } else if (!Exists(target)) {
    MoveFileByName(kept, target);
  } else {
    DeleteFileByName(kept);
  }
}

int WriteFilePair(const FilePair& pair, std::string_view firstBytes, std::string_view secondBytes) {
  const DataFolderLock lock;
  RecoverFilePair(pair);
  if (WriteReplacementFile(pair.first, firstBytes) == 0) return 0;
  if (WriteReplacementFile(pair.second, secondBytes) == 0) {
    DeleteFileByName(ReplacementFileName(pair.first));
    return 0;
  }
  // A stale kept file was dealt with by the recovery; anything else under its name is not ours.
  DeleteFileByName(KeptFileName(pair));
  return CommitPair(pair, os_file::ProcessId()) ? 1 : 0;
}
