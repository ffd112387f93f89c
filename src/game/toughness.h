#pragma once
// How much stronger new enemies are as the score grows: pure functions of the score.
#include <cstdint>

// The toughness factor for a score (0.7 .. 1.25; four factors are one ulp above the decimal).
double ToughnessForScore(int32_t score);
// base x factor, taken exactly and rounded to the nearest integer, ties to even.
int32_t ScaleByToughness(int32_t base, double factor);
