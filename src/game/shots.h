#pragma once
// Shots of both sides, the player's firing, and the collision rules of play.
#include <cstdint>

// One element of GameState::ShotList.
struct ShotRecord {
  int32_t X;            // centre
  int32_t Y;
  int8_t FallSpeed;     // > 0 falls (enemy shot), < 0 rises (player shot, missile, reflected)
  uint8_t Kind;         // index into ShotSprites, 0..10
  int8_t Damage;
  uint8_t Homing;       // steering pixels per frame, 0 flies straight
};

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
// Enemy shots against the ship (or the reflector), player shots against enemies.
void ResolveShotHits();
// Enemies that touch the ship.
void ResolveRamming();

// The game's sounds: each play is a new overlapping instance.
void SetInstancePanVolume(intptr_t sound, int pan, int volume, intptr_t instance);
void PlayHitSound();
// Pans from -75 at x 0 to +75 at x 1024.
void PlayExplosionSound(int x);
