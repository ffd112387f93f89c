#pragma once
// The playback of one recorded game (varnex --replay, varnex-sim --replay), with the player's
// files of the recording in a temporary folder.
#include <string>

#include "base/exit_codes.h"
#include "base/os/game_folder.h"

struct ReplayRequest {
  std::string file;          // the replay to play (as given on the command line)
  bool onScreen = false;     // varnex: on screen, at its own speed; varnex-sim: headless
  std::string endStatePath;  // optional: the played game's end state (JSON) goes here
};

// Reads and checks the file; "" when it can be played, else the reason.
std::string CheckReplayFile(const std::string& path, std::string* bytes);

// Plays the replay in place of the main menu, with the player's files of the recording in a
// temporary folder (the player's own files are never touched). `layout` is the one this copy of
// the game would use. Answers (or, once the game runs, ends the program with) the exit code:
// ExitCode::Normal when it played to its end as recorded or its viewer ended it.
ExitCode PlayReplay(const ReplayRequest& request, const game_folder::Layout& layout);

// The end state (JSON) stored in a finished recording; "" and *error otherwise.
std::string RecordedEndState(const std::string& bytes, std::string* error);
