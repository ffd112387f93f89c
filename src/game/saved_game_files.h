#pragma once
// The saved game on disk: "Varnex Data\Save.dat" (the format's bytes under the one-byte file
// mask) and its checksum, kept in the last four bytes of the icon copy
// "Varnex Data\VarnexIcon.png". The two are written as a pair that a crash cannot split.
#include <cstddef>
#include <string>

#include "game/saved_game_format.h"

inline constexpr const char* kSavePath = "Varnex Data\\Save.dat";
inline constexpr const char* kSaveIconPath = "Varnex Data\\VarnexIcon.png";
inline constexpr const char* kIconSourcePath = "VarnexIcon.png";
// The most of a save file ever read: far above what a game writes.
inline constexpr size_t kSaveReadLimit = 1024 * 1024;

// What stands on disk when a game starts.
enum class SaveOnDisk {
  None,              // no save
  WithoutChecksum,   // a save without its icon copy: ignored, and left on disk
  Present,           // a save and its icon copy, not read yet
};

// A save write cut short is finished when its two files were whole, else undone (the old save
// back with its checksum); leftovers are removed. Runs before the save is looked for.
void RecoverSavePair();
SaveOnDisk FindSave();
// Reads the save and the checksum in its icon copy. false for a save that fails the checksum
// or does not fit its own counts.
bool ReadCheckedSave(SavedGame* save);
// Removes the save this game resumed (its icon copy stays for the next save); a save another
// copy of the game wrote since stays.
void DeleteSave();
enum class SaveWrite {
  Written,
  Failed,             // the previous pair stays whole
  AnotherCopysKept,   // another copy of the game saved its game meanwhile: that one stays
};
// Writes the save and its checksum copy as a pair (plain: the format's bytes), under the data
// folder lock that copies of the game sharing the folder take.
SaveWrite WriteSaveFiles(const std::string& plain);
