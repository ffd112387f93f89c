#pragma once
// The replay folder "Varnex Data\Replays": the names of replays and of the pieces a game in
// progress is written in, and what the folder keeps.
#include <cstddef>
#include <string>

inline constexpr const char* kReplayFolder = "Varnex Data\\Replays";
inline constexpr int kKeptReplays = 20;
// A replay file is read whole; a long game writes a few MB.
inline constexpr size_t kReplayReadLimit = 512u * 1024 * 1024;

// A free name for a game starting now: "Varnex Data\Replays\game-<local time>[-n].vxr".
std::string NewGameReplayName();
// The name a game that entered the table is kept under (row 0..9).
std::string HighscoreReplayName(int highscoreRow, int score);
// The name of a recording's piece (1, 2, ...).
std::string ReplayPieceName(const std::string& replayName, int piece);

// Joins the pieces of recordings that never finished (a crash) into replay files, and removes
// the oldest ordinary replays beyond kKeptReplays. Highscore replays are kept.
void TidyReplayFolder();
