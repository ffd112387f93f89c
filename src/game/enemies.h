#pragma once
// Enemies: the table of the 15 types, spawning and the per-frame update.
#include <cstdint>

#include "game/gameplay_records.h"

struct EnemyType {
  int16_t HitPoints;
  int16_t Shield;
  uint8_t Picture;
  uint8_t SpeedClass;
  uint8_t ScoreValue;
  uint8_t Weapon;
  uint8_t HasSecondWeapon;
  uint8_t SecondWeapon;
};

// Types 0-11 ordinary enemies, 12 and 13 bosses, 14 the random visitor.
inline constexpr int kBossType = 12;
inline constexpr int kLateBossType = 13;   // from a boss score above 950
inline constexpr int kVisitorType = 14;
inline constexpr int kEnemyTypeCount = 15;
extern const EnemyType EnemyTypeTable[kEnemyTypeCount];

// Appends one enemy at a random x, y -75, with hit points and shield scaled by Toughness.
// Answers the new element (the list's current element).
EnemyRecord* AddEnemy(int hitPoints, int shield, int picture, int speedClass, int scoreValue,
                      int weapon, int hasSecondWeapon, int secondWeapon, int type);
// AddEnemy with the type's row; a type outside 0..14 adds nothing and answers nullptr.
EnemyRecord* SpawnEnemy(int type);

// Draws, moves, wraps and fires every enemy. Needs an open 2D drawing on the screen.
void UpdateEnemies();
