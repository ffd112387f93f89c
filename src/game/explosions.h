#pragma once
// Explosions and sparks: one list, two behaviours.
#include <cstdint>

// One element of GameState::ExplosionList.
struct ExplosionRecord {
  int32_t X;       // centre
  int32_t Y;
  int16_t Life;    // alpha, 255 at birth; deleted below 0
  int8_t Angle;    // degrees; a random 0..360 kept in 8 bits on purpose (wraps)
  int8_t Motion;   // 0 big explosion; > 0 spark falling that fast; -1 drifting; < -1 standing
};

// Appends one explosion (motion 0) or spark.
ExplosionRecord* AddExplosion(int x, int y, int motion);
// Draws and ages every explosion. Needs an open Begin3D batch.
void UpdateExplosions();
