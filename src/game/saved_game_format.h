#pragma once
// The saved game's bytes: little-endian 32-bit values, the header (with the counts of enemies
// and shots) then each enemy and each shot. What the files on disk add (the file mask, the
// checksum in the icon copy) is saved_game_files.h's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSaveHeaderValues = 20;

// The stored state (the file's order is listed once, in saved_game_format.cpp).
struct SavedEnemy {
  int32_t type, x, y, hitPoints, shield;
  bool operator==(const SavedEnemy&) const = default;
};
struct SavedShot {
  int32_t x, y, kind, fallSpeed, damage, homing;
  bool operator==(const SavedShot&) const = default;
};
struct SavedGame {
  int32_t level = 0, shieldBubbleFlag = 0, hitPoints = 0, shield = 0, score = 0;
  int32_t missileRecharge = 0, missiles = 0, hitFlash = 0, itemKind = 0, doubleScoreFrames = 0;
  int32_t itemX = 0, itemY = 0, nextBossScore = 0;
  int32_t backdropIndex[2] = {}, backdropY[2] = {};
  int32_t pointerX = 0;
  std::vector<SavedEnemy> enemies;
  std::vector<SavedShot> shots;

  bool operator==(const SavedGame&) const = default;
};

// Plain (unmasked) bytes of a saved game: 4 x (20 + 5E + 6N).
std::string EncodeSavedGame(const SavedGame& save);
// Reads plain bytes. false when they are shorter than the header or than its counts ask for
// (*save is then left as it was); bytes after the last shot are ignored.
bool DecodeSavedGame(std::string_view plainBytes, SavedGame* save);
