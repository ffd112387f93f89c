#pragma once
// The folder a recording plays in: links to the game's read-only data, and a player folder
// that holds only the recording's own player files. The player's real files are never touched.
#include <string>

#include "base/os/game_folder.h"
#include "base/replay/replay_file.h"

// Links (or copies) the game's read-only data of `layout` into root/data and answers the layout
// that plays there, with its player files in root/player; false when root/data cannot be made.
bool PrepareReplayData(const game_folder::Layout& layout, const std::string& root, game_folder::Layout* sandbox);

// Makes `sandbox` the active layout with the default settings and the recording's own player
// files (only the game's fixed names; a recording names nothing else).
void UseRecordedPlayerFiles(const game_folder::Layout& sandbox, const replay::Header& header);
