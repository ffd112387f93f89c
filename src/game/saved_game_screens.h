#pragma once
// The loading screen every game starts with and the saving screen a game left with Escape
// ends with; the quiet save of a focus loss is the saving screen without its pictures.
// A game left with Escape or by a focus loss is saved; the next game resumes it once.

// One step of either screen (eight steps each) in play.
inline constexpr int kProgressStepMs = 200;

// The loading screen (8 steps of stepMs): new-game values, then either the opening enemies or
// the stored game, which is deleted once read. A save whose checksum does not match, or whose
// contents do not fit its length, is deleted and a new game starts; a save without its icon
// copy is ignored and left on disk.
// A save write cut short before its renames is finished first when its two files are whole.
void LoadOrStartGame(int stepMs);
// Whether the last loading screen resumed a saved game (rather than starting a new one).
bool GameResumedSave();

enum class SaveMode {
  WithScreen,   // the saving screen, after a 500 ms pause, its steps kProgressStepMs each
  Quiet,        // no screen and no waiting (the focus was lost, or the program is asked to end)
};
enum class SaveResult {
  Written,
  Failed,
  AnotherCopysKept,   // another copy of the game saved its game meanwhile: that one stays
};

// Writes the current game. The previous save stays intact until the new one is complete.
// A failure is told on standard error and, with the saving screen, on it for a few seconds;
// nothing else changes.
SaveResult SaveGame(SaveMode mode);
// Writes the running game as the quiet save does, with no screen at all; for an end where the
// display is gone.
SaveResult SaveGameWithoutDisplay();
// Whether a game is running whose only copy is in memory: from the moment the loading screen
// deletes the save it resumed, or play starts, until the game is written (SaveGame,
// SaveGameWithoutDisplay) or play ends; again when a pause drops the save it made. A lost
// display saves such a game before the program ends.
bool LiveGameOnlyInMemory();
// Play notes when its game becomes live (it starts, a pause drops its save) and when it ends;
// the loading and saving screens note their own moments.
void SetLiveGameOnlyInMemory(bool live);
