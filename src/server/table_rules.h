#pragma once
// The rules of the world table: what a recording's play facts make of it. A pure function, so
// the whole rule book is one table of cases in its test; the storage only looks up the saved
// game a resumed play continues and writes what the rules decided.
//
//   outcome other than Played            -> refused, with why
//   recorded clock off (>= 600 frames)   -> refused: mean ms per frame outside [15.0, 20.5]
//   lost without a name in the table     -> refused
//   resumed a save no counted part left  -> refused (or pending while older uploads wait)
//   resumed a part already continued     -> refused (one save, one continuation)
//   lost with a name                     -> accepted: name, score; play time summed over its chain
//   left with a save (Escape, focus, quit) -> part: kept for the game that resumes it
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/play_facts.h"

enum class RecordingStatus { Pending, Accepted, Part, Refused };

const char* StatusName(RecordingStatus status);
bool StatusFromName(std::string_view name, RecordingStatus* status);

// The recorded clock must tick like a real one: 49 to 67 frames a second of it. Short
// recordings are spared, the game's start-up frames wait unevenly.
inline constexpr double kMinMsPerFrame = 15.0;
inline constexpr double kMaxMsPerFrame = 20.5;
inline constexpr uint64_t kClockCheckMinFrames = 600;

// A stored part whose left save equals the save a play resumed.
struct ChainLink {
  std::string id;
  int64_t playTimeMs = 0;   // the chain's play time up to and including this part
  bool continued = false;   // a counted recording already resumed this part
};

struct ChainContext {
  std::optional<ChainLink> part;
  bool olderUnverified = false;   // an older upload waits for its play: it may be the missing part
};

struct Verdict {
  RecordingStatus status = RecordingStatus::Refused;   // Pending: decide again later
  std::string reason;                                  // German, short; "" when counted
  bool played = false;                                 // name, score and play time are the play's
  std::string name;
  int64_t score = 0;
  int64_t playTimeMs = 0;    // summed over the chain of parts
  std::string predecessor;   // the part this play continued
};

// Whether the rules need the chain context (a played game that resumed a save).
bool NeedsChain(const PlayFacts& facts);

Verdict JudgeRecording(const PlayFacts& facts, const ChainContext& chain, std::string_view serverVersion);
