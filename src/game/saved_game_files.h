#pragma once
// The saved game on disk: "Varnex Data\Save.dat" (the format's bytes under the one-byte file
// mask, hidden) and its checksum, kept in the last four bytes of the icon copy
// "Varnex Data\VarnexIcon.png". The two are written as a pair that a crash cannot split.
#include <string>

#include "game/saved_game_format.h"

inline constexpr const char* kSavePath = "Varnex Data\\Save.dat";
inline constexpr const char* kSaveIconPath = "Varnex Data\\VarnexIcon.png";
inline constexpr const char* kIconSourcePath = "VarnexIcon.png";

// What stands on disk when a game starts.
enum class SaveOnDisk {
  None,              // no save
  WithoutChecksum,   // a save without its icon copy: ignored, and left on disk
  Present,           // a save and its icon copy, not read yet
};

// A save write cut short before its renames is finished when its two files are whole; any
// other leftover of a write is removed. Runs before the save is looked for.
void RecoverSavePair();
SaveOnDisk FindSave();
// Reads the save and the checksum in its icon copy. false for a save that fails the checksum
// or does not fit its own counts.
bool ReadCheckedSave(SavedGame* save);
// Removes the save (its icon copy stays for the next save).
void DeleteSave();
// Writes the save and its checksum copy as a pair (plain: the format's bytes). false when
// they could not be written; the previous pair then stays whole.
bool WriteSaveFiles(const std::string& plain);
