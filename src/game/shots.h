#pragma once
// Shots of both sides, the player's firing and the sounds of hits (the collision rules are
// collisions.h's).
#include <cstdint>

#include "game/gameplay_records.h"

// Appends one shot; answers the new element.
ShotRecord* AddShot(int x, int y, int kind, int fallSpeed, int damage, int homing);
// One player shot (fall speed -3, damage 5 x kind) with the shot sound at volume and pan.
void FirePlayerShot(int x, int y, int kind, int volume, int pan);
// A click fires the level's volley; from level 6 the right button launches missiles and the
// stock recharges. Once per frame.
void HandlePlayerFire(int x, int y, int level, int volume, int pan);
// Draws, steers and moves every shot and removes those that left the screen. Needs an open
// Begin3D batch.
void UpdateShots();

// The game's sounds: each play is a new overlapping instance.
void SetInstancePanVolume(intptr_t sound, int pan, int volume, intptr_t instance);
void PlayHitSound();
// Pans from -75 at x 0 to +75 at x 1024.
void PlayExplosionSound(int x);
