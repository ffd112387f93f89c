#pragma once
// The collision rules of play: shots against the ship and the enemies, enemies ramming the
// ship; what a hit costs, scores and replaces.

// Enemy shots against the ship (or the reflector), player shots against enemies.
void ResolveShotHits();
// Enemies that touch the ship.
void ResolveRamming();
