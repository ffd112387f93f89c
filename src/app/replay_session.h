#pragma once
// Replays of whole games: the recording the real game makes of every game it plays, kept in
// "Varnex Data\Replays", and the playback of one (varnex --replay, varnex-sim --replay).
#include <cstdint>
#include <string>

#include "base/game_folder.h"

inline constexpr const char* kReplayFolder = "Varnex Data\\Replays";
inline constexpr int kKeptReplays = 20;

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

// Joins the pieces of recordings that never finished (a crash) into replay files, and removes
// the oldest ordinary replays beyond kKeptReplays. Highscore replays are kept.
void TidyReplayFolder();

// The checksum of the play state that recordings carry every 60 frames.
uint32_t PlayStateChecksum();

// How a playback ended.
inline constexpr int kReplayDivergedExitCode = 4;
inline constexpr int kReplayBadFileExitCode = 5;

struct ReplayRequest {
  std::string file;          // the replay to play (as given on the command line)
  bool onScreen = false;     // varnex: on screen, at its own speed; varnex-sim: headless
  std::string endStatePath;  // optional: the played game's end state (JSON) goes here
};

// Reads and checks the file; "" when it can be played, else the reason.
std::string CheckReplayFile(const std::string& path, std::string* bytes);

// Plays the replay in place of the main menu, with the player's files of the recording in a
// temporary folder (the player's own files are never touched). `layout` is the one this copy of
// the game would use. Answers the exit code: 0 when it played to its end as recorded.
int PlayReplay(const ReplayRequest& request, const game_folder::Layout& layout);

// The runner script (varnex-sim) with the recording's input at its frames. "" and *error on a
// bad file.
std::string ReplayToScript(const std::string& bytes, std::string* error);

// The end state (JSON) stored in a finished recording; "" and *error otherwise.
std::string RecordedEndState(const std::string& bytes, std::string* error);
