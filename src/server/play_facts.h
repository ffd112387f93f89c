#pragma once
// What the server's own play of one uploaded recording found, before any rule of the table
// judges it. The verifier's child process writes it as JSON; the worker reads it back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PlayFacts {
  enum class Outcome {
    Played,          // played to the recording's own end, every checksum and the end state equal
    TooLarge,        // more bytes than an upload may have
    Damaged,         // not a whole recording: bad header, damaged reading, bad checksum of the file
    CutShort,        // no end: the game was killed or crashed while recording
    UnknownVersion,  // recorded by a program version this server does not play
    Diverged,        // the server's play differs from the recorded checksums or end state
    Failed,          // the play crashed or ran out of its CPU time or memory
  };
  // How the recorded game itself ended (Played only).
  enum class End { None, Lost, Saved, FocusLost, QuitRequested };

  Outcome outcome = Outcome::Failed;
  std::string detail;            // what went wrong, in English, for logs and tests
  std::string programVersion;    // from the recording's header (printable ASCII)
  End end = End::None;
  bool nameEntered = false;      // a lost game that entered the local table and took a name
  std::string name;              // the name typed, UTF-8
  int64_t score = 0;
  int64_t playTimeMs = 0;        // the table row's play time after a name entry; else play's own
  uint64_t frames = 0;           // frames of play, from its loading screen to its end
  uint64_t clockMs = 0;          // the recorded clock over play (the loop's start to its end)
  std::string resumedSaveDigest; // SHA-256 (hex) of the saved game it resumed; "" for a new game
  std::string leftSaveDigest;    // SHA-256 (hex) of the saved game it left; "" when none
};

// A recording over the upload limit, before anything is played.
PlayFacts TooLargeFacts(size_t bytes);

const char* OutcomeName(PlayFacts::Outcome outcome);
const char* EndName(PlayFacts::End end);
nlohmann::json PlayFactsToJson(const PlayFacts& facts);
// false (and *error) when the text is not a facts object.
bool PlayFactsFromJson(const std::string& text, PlayFacts* facts, std::string* error);
