#pragma once
// The game's one random generator (RANROT-W, two lag-17 tables).
//
//   int x = 25 + RandomUpTo(974);        // 25 .. 999
//   SeedRandomGenerator(1);              // varnex-sim --seed: repeatable runs
//
// Without an explicit seed the generator seeds itself on first use from the thread identifier
// and the tick count, so every run of the game differs.
#include <cstdint>
#include <string>
#include <string_view>

// A value from 0 to max inclusive: the high 32 bits of step * (max + 1). max = -1 answers the
// raw 32-bit word (as its int32_t bit pattern).
int32_t RandomUpTo(int32_t max);
void SeedRandomGenerator(uint32_t seed);

// The generator's whole state as bytes, and back (a replay starts from the recorded state).
// Restore answers false, changing nothing, for bytes that are not such a state.
std::string RandomStateBytes();
bool RestoreRandomState(std::string_view bytes);
