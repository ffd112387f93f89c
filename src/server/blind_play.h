#pragma once
// A recording played by the game's own code with nothing painted: what the world table's
// server runs to prove a score. Many times faster than a playback that paints its frames.
//
//   PrepareBlindPlay(layout, root);             // once: the game's start-up, in root
//   PlayBlind(bytes, playerDir, report);        // then one recording per process (a fork)
#include <cstdint>
#include <functional>
#include <string>

#include "app/replay/recorded_part.h"
#include "base/os/game_folder.h"
#include "base/replay/replay_file.h"
#include "server/play_facts.h"

struct BlindPlay {
  enum class Result {
    Played,          // to the recording's own end, its checksums and end state as played
    Damaged,         // not a readable recording
    CutShort,        // no end: the game that made it crashed or was killed
    UnknownVersion,  // made by another version of the game
    Diverged,        // the play differs from what was recorded
  };
  Result result = Result::Damaged;
  std::string detail;          // why, for a result other than Played
  std::string programVersion;  // printable
  GameEnd end = GameEnd::Lost; // Played only
  bool nameEntered = false;    // a lost game that entered the local table under a name
  std::string name;            // as the game keeps it (Latin-1)
  int32_t score = 0;
  uint32_t playTimeMs = 0;     // the table's play time after a name entry, else play's own clock
  PlaySpan play;               // frames and clock of play itself
  uint64_t frames = 0;         // the recording's frames, menu, loading and name entry included
  std::string resumedSave;     // the saved game it resumed (the bytes of its save file), or ""
  std::string leftSave;        // the saved game it left, or ""
};

// Once per process, before PlayBlind: links the game data of `layout` into root (a folder of
// the caller's), turns painting off and keeps no presented frames, and starts the game up as a
// playback does. false when the data cannot be linked.
bool PrepareBlindPlay(const game_folder::Layout& layout, const std::string& root);

// Plays one recording with its player files in playerDir (made if missing). report is called
// exactly once. A stop inside the game (a divergence, a cut or damaged recording) leaves the
// game unable to go on: report must then end the process and not return.
void PlayBlind(const std::string& bytes, const std::string& playerDir,
               const std::function<void(const BlindPlay&)>& report);

// What PlayBlind checks before it plays: a whole recording of this version with an end. false,
// with play's result and detail, for one it would not play; else *header is the recording's.
bool CheckBeforePlay(const std::string& bytes, BlindPlay* play, replay::Header* header);

// What a play found, as the table's rules read it (the name in UTF-8, the saves as digests).
PlayFacts FactsOf(const BlindPlay& play);
