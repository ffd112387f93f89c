#include "app/replay_folder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/file_system.h"
#include "base/whole_file.h"

namespace {

constexpr const char* kReplayExtension = ".vxr";
constexpr const char* kPieceMark = ".vxr.part";
constexpr const char* kGamePrefix = "game-";

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

std::string InFolder(const std::string& fileName) { return std::string(kReplayFolder) + "\\" + fileName; }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string NewGameReplayName() {
  // Two games can start within one second (the runner's): the second gets a number.
  const std::string stem = kGamePrefix + LocalStamp();
  std::string name = InFolder(stem + kReplayExtension);
  for (int n = 2; FileSizeByName(name) != -1 || FileSizeByName(ReplayPieceName(name, 1)) != -1; ++n) {
    name = InFolder(stem + "-" + std::to_string(n) + kReplayExtension);
  }
  return name;
}

std::string HighscoreReplayName(int highscoreRow, int score) {
  char stem[96];
  std::snprintf(stem, sizeof stem, "highscore-row%02d-%s-%d", highscoreRow + 1, LocalStamp().c_str(), score);
  return InFolder(std::string(stem) + kReplayExtension);
}

std::string ReplayPieceName(const std::string& replayName, int piece) {
  return replayName + ".part" + std::to_string(piece);
}

// Departure: the folder keeps the newest kKeptReplays ordinary games and every highscore game,
// and joins what a crash left in pieces.
void TidyReplayFolder() {
  std::vector<std::string> names = FileNamesInFolder(kReplayFolder);
  std::sort(names.begin(), names.end());
  // Pieces of a game that never finished: joined in order into its replay.
  for (const std::string& name : names) {
    const size_t mark = name.find(kPieceMark);
    if (mark == std::string::npos || !EndsWith(name, std::string(kPieceMark) + "1")) continue;
    const std::string replayName = name.substr(0, mark) + kReplayExtension;
    // A crash between the whole file's write and the pieces' removal: the file is complete.
    if (FileSizeByName(InFolder(replayName)) > 0) {
      for (int k = 1; DeleteFileByName(InFolder(ReplayPieceName(replayName, k))) != 0; ++k) {
      }
      continue;
    }
    std::string joined;
    int piece = 1;
    for (std::string bytes; ReadWholeFile(InFolder(ReplayPieceName(replayName, piece)), &bytes, kReplayReadLimit);
         ++piece) {
      joined += bytes;
    }
    if (!ReplaceWholeFile(InFolder(replayName), joined)) continue;
    for (int k = 1; k < piece; ++k) DeleteFileByName(InFolder(ReplayPieceName(replayName, k)));
  }
  names = FileNamesInFolder(kReplayFolder);
  std::vector<std::string> games;
  for (const std::string& name : names) {
    if (name.rfind(kGamePrefix, 0) == 0 && EndsWith(name, kReplayExtension)) games.push_back(name);
  }
  // The stamp in the name sorts by time: the oldest go first.
  std::sort(games.begin(), games.end());
  for (size_t i = 0; i + kKeptReplays < games.size(); ++i) DeleteFileByName(InFolder(games[i]));
}
