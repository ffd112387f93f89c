#pragma once
// What a recording carries of the game besides its input: the state the game starts from (the
// player's files it reads, the random generator, the input devices, the records that carry
// over from the menu), and the play state's checksum every 60 frames.
#include <cstdint>
#include <span>
#include <string>

#include "base/replay/replay_file.h"

// The player's files a game reads from disk, by their game names; recorded as they were at
// its start, each as a start entry named kPlayerFileEntryPrefix + its name.
std::span<const char* const> ReplayedPlayerFiles();
inline constexpr const char* kPlayerFileEntryPrefix = "file:";

// The header of a new recording: this version, the player's files and the start state.
replay::Header CaptureStart();
// Puts the game back into the start state of a recording (the files aside). "" when every part
// was restored, else which part is damaged.
std::string RestoreStart(const replay::Header& header);

// The checksum of the play state that recordings carry every 60 frames.
uint32_t PlayStateChecksum();
