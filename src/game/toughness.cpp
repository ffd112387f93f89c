#include "game/toughness.h"

#include <cmath>
#include <cstring>

namespace {

double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Indexed by n of "score > 50 n + 100"; four factors lie one ulp above their decimal, which
// decides the rounding of products such as 75 x 0.7 (53, not 52).
const double kToughness[11] = {
    FromBits(0x3FE8000000000001),  // 0.75
    0.8,
    FromBits(0x3FEB333333333334),  // 0.85
    0.9,
    FromBits(0x3FEE666666666667),  // 0.95
    1.0, 1.05, 1.1, 1.15, 1.2, 1.25,
};
const double kBaseToughness = FromBits(0x3FE6666666666667);  // 0.7

}  // namespace

double ToughnessForScore(int32_t score) {
  for (int n = 10; n >= 0; --n) {
    if (score > 50 * n + 100) return kToughness[n];
  }
  return kBaseToughness;
}

int32_t ScaleByToughness(int32_t base, double factor) {
  // The exact product: factor = mantissa x 2^exponent with a 53-bit integer mantissa, so
  // base x mantissa fits 64 bits for every base a type uses and the rounding sees all bits.
  if (base == 0 || factor == 0.0) return 0;
  int exponent = 0;
  double fraction = std::frexp(factor, &exponent);     // factor = fraction x 2^exponent
  int64_t mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  bool negative = base < 0;
  uint64_t magnitude = static_cast<uint64_t>(negative ? -static_cast<int64_t>(base) : base) *
                       static_cast<uint64_t>(mantissa);
  uint64_t result;
  if (exponent >= 0) {
    result = magnitude << exponent;
  } else {
    int shift = -exponent;
    if (shift >= 64) {
      result = 0;
    } else {
      uint64_t whole = magnitude >> shift;
      uint64_t rest = magnitude & ((uint64_t{1} << shift) - 1);
      uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (whole & 1))) ++whole;
      result = whole;
    }
  }
  int64_t signedResult = negative ? -static_cast<int64_t>(result) : static_cast<int64_t>(result);
  return static_cast<int32_t>(signedResult);
}
