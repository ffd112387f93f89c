/*
 * Supplies a SavedGame with every field set, and helpers that read and write the file's
 * little-endian 32-bit values by value number rather than by byte offset.
 */
#pragma once
// A saved game with every field set, and the file's 32-bit values, for the saved-game tests.
#include <cstdint>
#include <string>

#include "game/saved_game_format.h"

namespace saved_game_test {

inline int32_t Int32At(const std::string& bytes, size_t index) {
  uint32_t v = 0;
  // Byte index * 4 is the lowest, so the loop starts at the fourth byte and shifts each earlier
  // one in below it.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[index * 4 + i]);
  return static_cast<int32_t>(v);
}

inline std::string LittleEndian(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

inline SavedGame SampleSave() {
  SavedGame save;
  save.level = 7;
  save.shieldBubbleFlag = 1;
  save.hitPoints = 64;
  save.shield = 12;
  save.score = 777;
  save.missileRecharge = -2;
  save.missiles = 2;
  save.hitFlash = 35;
  save.itemKind = 4;
  save.doubleScoreFrames = 90;
  save.itemX = 321;
  save.itemY = 456;
  save.nextBossScore = 800;
  save.backdropIndex[0] = 2;
  save.backdropIndex[1] = 6;
  save.backdropY[0] = 123;
  save.backdropY[1] = -645;
  save.pointerX = 640;
  // Enemy i stores type 2i, so the sixth has type 10, as the format test reads back.
  for (int i = 0; i < 6; ++i) save.enemies.push_back({i * 2, 100 + 50 * i, 40 + 3 * i, 10 + i, i});
  save.shots = {{500, 300, 9, -8, 15, 3}, {200, 600, 2, 4, 10, 0}, {20, 700, 10, -3, 50, 255}};
  return save;
}

}  // namespace saved_game_test
