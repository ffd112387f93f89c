#pragma once
// The saved game "Varnex Data\Save.dat" (little-endian 32-bit values under the one-byte file
// mask, hidden) and its checksum, kept in the last four bytes of the icon copy
// "Varnex Data\VarnexIcon.png". A game left with Escape or by a focus loss is saved; the next
// game resumes it once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSavePath = "Varnex Data\\Save.dat";
inline constexpr const char* kSaveIconPath = "Varnex Data\\VarnexIcon.png";
inline constexpr const char* kIconSourcePath = "VarnexIcon.png";
inline constexpr int kSaveHeaderValues = 20;

// The stored state, in file order.
struct SavedEnemy { int32_t type, x, y, hitPoints, shield; };
struct SavedShot { int32_t x, y, kind, fallSpeed, damage, homing; };
struct SavedGame {
  int32_t level = 0, shieldBubbleFlag = 0, hitPoints = 0, shield = 0, score = 0;
  int32_t missileRecharge = 0, missiles = 0, hitFlash = 0, itemKind = 0, doubleScoreFrames = 0;
  int32_t itemX = 0, itemY = 0, nextBossScore = 0;
  int32_t backdropIndex[2] = {}, backdropY[2] = {};
  int32_t pointerX = 0;
  std::vector<SavedEnemy> enemies;
  std::vector<SavedShot> shots;
};

// The loading screen every game starts with (8 steps of stepMs): new-game values, then either
// the opening enemies or the stored game, which is deleted once read. A save whose checksum
// does not match, or whose contents do not fit its length, is deleted and a new game starts; a
// save without its icon copy is ignored and left on disk.
// A save write cut short before its renames is finished first when its two files are whole.
void LoadOrStartGame(int stepMs);

// Writes the current game. quiet 0: the saving screen after a 500 ms pause; quiet 1: no screen
// (the focus was lost). The previous save stays intact until the new one is complete.
// Answers 1 when the save and its checksum were written. A failure is told on standard error
// and, with the saving screen, on it for a few seconds; nothing else changes.
int SaveGame(int stepMs, int quiet);
// Deletes the saved game (the game it holds goes on being played).
void DiscardSavedGame();
// Writes the running game as the quiet save does, with no screen and no wait; for an end
// where the display is gone. 1 when written.
int SaveGameWithoutDisplay();

// The file format on its own, for tests, tools and fuzzing.
// Plain (unmasked) bytes of a saved game: 4 x (20 + 5E + 6N).
std::string EncodeSavedGame(const SavedGame& save);
// Reads plain bytes. 0 when they are shorter than the header or than its counts ask for.
int DecodeSavedGame(std::string_view plainBytes, SavedGame* save);
// The state of play as a SavedGame, and back (what SaveGame writes and LoadOrStartGame applies).
SavedGame CaptureSavedGame();
void ApplySavedGame(const SavedGame& save);
