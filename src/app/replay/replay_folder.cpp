#include "app/replay/replay_folder.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <vector>

#include "app/replay/recording_names.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "base/replay/replay_journal.h"
#include "meta/highscore_table.h"

namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A journal whose game never finished: its whole appends become the recording of the same
// number. Another copy of the game that still plays it keeps it.
void JoinJournal(const std::string& fileName, const std::vector<std::string>& names) {
  const std::string journal = ReplayFolderFile(fileName);
  replay::JournalReader probe;
  probe.Open(journal);
  if (!probe.Unused()) return;
  const std::string recording = fileName.substr(0, fileName.size() - std::strlen(".journal"));
  // Present already: the crash came between the join's rename and the journal's removal.
  if (!Has(names, recording)) replay::JoinJournal(journal, ReplayFolderFile(recording), replay::kMaxRecordingBytes);
  DeleteFileByName(journal);
}

// An earlier version's pieces "<stem>.vxr.part1", 2, ...: joined in order up to the first
// missing, oversized or unreadable one (a recording cut there), then all removed.
void JoinOldPieces(const std::string& stem, const std::vector<std::string>& names) {
  const std::string recording = stem + kRecordingExtension;
  if (!Has(names, recording)) {
    replay::RecordingOutput output;
    replay::SpaceStatus status = replay::SpaceStatus::kOk;
    std::string bytes;
    for (int piece = 1; status == replay::SpaceStatus::kOk; ++piece) {
      const std::string name = stem + kOldPieceMark + std::to_string(piece);
      // Only regular files of a size a piece can have are read.
      if (!Has(names, name) || FileSizeByName(ReplayFolderFile(name)) > kMaxOldPieceBytes ||
          !ReadWholeFile(ReplayFolderFile(name), &bytes, kMaxOldPieceBytes)) {
        break;
      }
      if (piece == 1) status = output.Create(ReplayFolderFile(recording), replay::kMaxRecordingBytes);
      if (status == replay::SpaceStatus::kOk) status = output.Write(bytes);
      if (status == replay::SpaceStatus::kOk) output.Mark();
    }
    if ((status == replay::SpaceStatus::kOk || status == replay::SpaceStatus::kTooLong) && output.Marked() > 0) {
      output.Commit();
    }
  }
  for (const std::string& name : names) {
    if (name.rfind(stem + kOldPieceMark, 0) == 0) DeleteFileByName(ReplayFolderFile(name));
  }
}

// The scores of the table's rows; none when the table cannot be read.
std::optional<std::vector<int32_t>> TableScores() {
  std::string bytes;
  if (!ReadFileStart(kHighscorePath, &bytes, kHighscoreReadLimit)) return std::nullopt;
  std::vector<int32_t> scores;
  for (const HighscoreEntry& row : DecodeHighscoreFile(bytes)) {
    if (!row.name.empty()) scores.push_back(row.score);
  }
  return scores;
}

}  // namespace

std::string ReplayFolderFile(const std::string& fileName) { return std::string(kReplayFolder) + "\\" + fileName; }

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// Departure: the folder keeps the latest kKeptReplays games and the games whose rows are still
// in the table, and makes recordings of what a crash left.
void TidyReplayFolder(const std::string& justWritten) {
  std::vector<std::string> names = FileNamesInFolder(kReplayFolder);
  std::set<std::string> oldStems;
  for (const std::string& name : names) {
    const RecordingName parsed = ParseRecordingName(name);
    if (parsed.kind == RecordingName::kJournal) JoinJournal(name, names);
    if (parsed.kind == RecordingName::kOldPiece) oldStems.insert(name.substr(0, name.find(kOldPieceMark)));
  }
  for (const std::string& stem : oldStems) JoinOldPieces(stem, names);
  names = FileNamesInFolder(kReplayFolder);
  for (const std::string& name : RecordingsToRemove(names, justWritten, TableScores(), kKeptReplays)) {
    DeleteFileByName(ReplayFolderFile(name));
  }
}
