#pragma once
// The recording the real game makes of every game it plays, kept in "Varnex Data\Replays".
#include <cstdint>
#include <string>
#include <string_view>

#include "base/replay/replay_journal.h"

// Records one game while it lives: created at the click on "spielen", finished after the name
// entry or the saving screen. While the game runs, its readings are appended to the game's
// journal every 300 frames; Finish joins the journal into the recording and removes it. A
// recording is worth less than the player's files: when the disk runs short it stops, says so
// once, and removes its journal. Nothing is recorded while a replay plays back.
class GameRecording {
 public:
  GameRecording();
  ~GameRecording();
  GameRecording(const GameRecording&) = delete;
  GameRecording& operator=(const GameRecording&) = delete;
  // highscoreRow: the table row the game entered (0..10), or -1. Answers the recording's name
  // in the replay folder, "" when none was kept.
  std::string Finish(int highscoreRow);

 private:
  enum class State { kOff, kRecording, kCut };
  void Append(std::string_view bytes);
  void MakeRoom();
  // Ends the recording for good: the journal is removed and the reason told.
  void Drop(replay::SpaceStatus why);

  replay::JournalWriter journal_;
  std::string journalName_;
  uint64_t number_ = 0;
  std::string startStamp_;
  State state_ = State::kOff;
};

// Finishes the recording of the game running now, if one is, as Finish does: the display-lost
// handler's way to keep a game that entered the table under its row (the process ends without
// returning to the recording's owner).
std::string FinishRunningRecording(int highscoreRow);
