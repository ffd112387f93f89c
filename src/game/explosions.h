#pragma once
// Explosions and sparks: one list, two behaviours.
#include <cstdint>

#include "game/gameplay_records.h"

// Appends one explosion (motion 0) or spark.
ExplosionRecord* AddExplosion(int x, int y, int motion);
// Draws and ages every explosion. Needs an open Begin3D batch.
void UpdateExplosions();
