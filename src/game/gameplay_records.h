#pragma once
// The elements of the three gameplay lists of GameState, apart from the code that moves them,
// so that the play state can hold the lists without needing the enemies, shots or explosions.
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

// One element of GameState::ShotList.
struct ShotRecord {
  int32_t X;            // centre
  int32_t Y;
  int8_t FallSpeed;     // > 0 falls (enemy shot), < 0 rises (player shot, missile, reflected)
  uint8_t Kind;         // index into ShotSprites, 0..10
  int8_t Damage;
  uint8_t Homing;       // steering pixels per frame, 0 flies straight
};

// One element of GameState::ExplosionList.
struct ExplosionRecord {
  int32_t X;       // centre
  int32_t Y;
  int16_t Life;    // alpha, 255 at birth; deleted below 0
  int8_t Angle;    // degrees; a random 0..360 kept in 8 bits on purpose (wraps)
  int8_t Motion;   // 0 big explosion; > 0 spark falling that fast; -1 drifting; < -1 standing
};
