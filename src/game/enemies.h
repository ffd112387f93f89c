#pragma once
// Enemies: the record, the table of the 15 types, spawning, toughness and the per-frame update.
#include <cstdint>

// One element of GameState::EnemyList. Field order and widths are those the saved game and
// the collision rules rely on; a new element starts all zero.
struct EnemyRecord {
  int16_t HitPoints;     // destroyed below 1
  int16_t Shield;        // damage takes the shield first
  int16_t HitPointsMax;
  int16_t ShieldMax;
  int32_t X;             // centre x
  int32_t Y;             // reference y; the picture's top edge is at Y - 50
  uint8_t PictureIndex;  // into EnemySprites: 0 boss (150x150), 7 the visitor
  uint8_t SpeedClass;    // 0: HalfStep per frame, 1: 1 pixel, 2: 2 pixels
  uint8_t HasSecondWeapon;
  uint8_t SecondWeapon;  // 0..3
  uint8_t Weapon;        // 0..10
  uint8_t FireTimer;     // frames since the first weapon fired
  uint8_t ScoreValue;
  uint8_t Type;          // 0..14
  int16_t SecondTimer;   // frames since the second weapon fired
};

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

// The toughness factor for a score (0.7 .. 1.25; four factors are one ulp above the decimal).
double ToughnessForScore(int32_t score);
// base x factor, taken exactly and rounded to the nearest integer, ties to even.
int32_t ScaleByToughness(int32_t base, double factor);
// GameState::Toughness from the score.
void UpdateToughness();

// Draws, moves, wraps and fires every enemy. Needs an open 2D drawing on the screen.
void UpdateEnemies();
