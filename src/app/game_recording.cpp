#include "app/game_recording.h"

#include <cstdio>

#include "app/replay_folder.h"
#include "app/replay_state.h"
#include "app/state_json.h"
#include "base/file_system.h"
#include "base/replay.h"
#include "base/whole_file.h"
#include "meta/highscore_screen.h"

// Departure: every game is recorded into the player's replay folder (the latest 20 and every
// game that entered the table are kept); the pieces of a game cut short by a crash are joined
// at the next game.
GameRecording::GameRecording() {
  if (replay::PlayingBack()) return;
  TidyReplayFolder();
  if (CreateFolderByName(kReplayFolder) == 0) {
    std::fprintf(stderr, "varnex: the replay folder could not be made; this game is not recorded\n");
    return;
  }
  name_ = NewGameReplayName();
  active_ = true;
  replay::StartRecording(CaptureStart(), PlayStateChecksum, [this](std::string_view piece) {
    bytes_.append(piece);
    // Each piece is a file of its own, written whole and crash-safe; a crash leaves the pieces
    // so far, which the next start joins into a replay.
    if (!ReplaceWholeFile(ReplayPieceName(name_, ++pieces_), piece)) --pieces_;
  });
}

GameRecording::~GameRecording() {
  // A game left without Finish (the program ends inside it): what was recorded stays in pieces.
  if (active_) replay::AbandonRecording();
}

void GameRecording::Finish(int highscoreRow) {
  if (!active_) return;
  active_ = false;
  bytes_ += replay::FinishRecording(GameStateJson(replay::FramesSinceStart()));
  const std::string finalName = highscoreRow >= 0 ? HighscoreReplayName(highscoreRow, LastRound().Score) : name_;
  if (!ReplaceWholeFile(finalName, bytes_)) {
    std::fprintf(stderr, "varnex: the replay could not be written; its pieces are kept\n");
    return;
  }
  for (int piece = 1; piece <= pieces_; ++piece) DeleteFileByName(ReplayPieceName(name_, piece));
  TidyReplayFolder();
}
