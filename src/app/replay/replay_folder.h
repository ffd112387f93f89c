#pragma once
// The replay folder "Varnex Data\Replays" on disk: what a crash or an earlier version left there
// becomes recordings or goes, and the folder keeps what recording_names.h chooses.
#include <cstddef>
#include <string>

#include "base/replay/replay_file.h"

inline constexpr const char* kReplayFolder = "Varnex Data\\Replays";
inline constexpr int kKeptReplays = 20;
// A recording is read whole: no longer than a recording can grow.
inline constexpr size_t kReplayReadLimit = replay::kMaxRecordingBytes;
// A piece of an earlier version held five seconds of play, or the start with the player's files.
inline constexpr int64_t kMaxOldPieceBytes = 20 << 20;

// The game's name of a file in the folder.
std::string ReplayFolderFile(const std::string& fileName);
// The local time as the folder's names carry it.
std::string LocalTimeStamp();

// Turns the journals of games that never finished (a crash) into recordings of their whole
// appends, and an earlier version's pieces into recordings up to the first missing or damaged
// piece; whatever cannot be joined is removed, never left behind. Then removes the recordings
// the folder does not keep; justWritten (a file name in the folder) always stays.
void TidyReplayFolder(const std::string& justWritten = "");
