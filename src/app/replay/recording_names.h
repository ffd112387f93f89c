#pragma once
// The names of the files in the replay folder, and which recordings the folder keeps.
//
//   game-00000042-2026-12-13_11-45-00.vxr                   a game: its number, when it ended
//   highscore-row07-00000042-2026-12-13_11-45-00-4321.vxr   a game that entered the table: the
//                                                           row it entered, number, time, score
//   game-00000042.vxr.journal                               the journal of a running game
//   game-00000042.vxr                                       a game joined from its journal after
//                                                           a crash
// The number counts the games of the folder: one more than the highest there. It orders the
// recordings, since the clock may be set back. Earlier versions wrote names without it
// ("game-2026-12-13_11-45-00.vxr", "highscore-row07-2026-...-4321.vxr"), which count as older
// than every numbered one, and kept a running game in pieces ("<name>.vxr.part1", ...).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kRecordingExtension = ".vxr";
inline constexpr const char* kJournalExtension = ".vxr.journal";
inline constexpr const char* kOldPieceMark = ".vxr.part";

struct RecordingName {
  enum Kind { kOther, kGame, kHighscore, kJournal, kOldPiece };
  Kind kind = kOther;
  uint64_t number = 0;   // 0: a name of an earlier version
  int32_t score = 0;     // kHighscore
};

RecordingName ParseRecordingName(const std::string& fileName);

// One more than the highest number among the names (1 in an empty folder).
uint64_t NextRecordingNumber(const std::vector<std::string>& fileNames);

std::string JournalFileName(uint64_t number);
// The recording a journal is joined into after a crash.
std::string JoinedFileName(uint64_t number);
std::string GameFileName(uint64_t number, const std::string& stamp);
// row: 0..10, shown from 01.
std::string HighscoreFileName(int row, uint64_t number, const std::string& stamp, int32_t score);

// The recordings (games and table games) to remove from the folder: all but the latest
// keepLatest, the table games whose rows are still in the table, and justWritten. tableScores
// holds the scores of the table's rows; without it (the table could not be read) every table
// game stays. Files of other names are never chosen.
std::vector<std::string> RecordingsToRemove(const std::vector<std::string>& fileNames, const std::string& justWritten,
                                            const std::optional<std::vector<int32_t>>& tableScores,
                                            size_t keepLatest);
