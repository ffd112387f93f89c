#pragma once
// The recording the real game makes of every game it plays, kept in "Varnex Data\Replays".
#include <string>

// Records one game while it lives: created at the click on "spielen", finished after the name
// entry or the saving screen. Written in pieces while the game runs; Finish writes the whole
// file and removes the pieces. Nothing is recorded while a replay plays back.
class GameRecording {
 public:
  GameRecording();
  ~GameRecording();
  GameRecording(const GameRecording&) = delete;
  GameRecording& operator=(const GameRecording&) = delete;
  // highscoreRow: the table row the game entered (0..10), or -1.
  void Finish(int highscoreRow);

 private:
  std::string name_;       // "Varnex Data\Replays\<stem>.vxr"
  std::string bytes_;      // everything recorded so far
  int pieces_ = 0;
  bool active_ = false;
};
