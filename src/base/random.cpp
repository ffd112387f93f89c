/*
 * Runs one pseudo-random generator shared by every caller in the process. It keeps two 17-word
 * tables that step together and seeds itself from the thread and the tick count the first time it
 * is used unseeded. Its whole state can be saved to bytes and restored, so a sequence can be
 * resumed.
 */
#include "base/random.h"

#include <functional>
#include <thread>

#include "base/byte_order.h"
#include "base/system.h"

namespace {

// Two tables of 17 little-endian words (68 bytes each), followed by one byte for i and one for j.
constexpr size_t kRandomStateBytes = 2 * 17 * 4 + 2;

struct RandomState {
  uint32_t a[17] = {};
  uint32_t b[17] = {};
  int i = 0;
  int j = 0;
  bool seeded = false;
};
RandomState state;

uint32_t RotateRight(uint32_t value, int bits) {
  // Only called with 13 and 5.
  return (value >> bits) | (value << (32 - bits));
}

uint32_t Step() {
  uint32_t x = RotateRight(state.b[state.i], 13) + state.b[state.j];
  uint32_t y = RotateRight(state.a[state.i], 5) + state.a[state.j];
  state.a[state.i] = x;
  state.b[state.i] = y;
  // Both indices walk downward and wrap from 0 to 16, which keeps the 10-step gap that seeding
  // sets.
  state.i = state.i == 0 ? 16 : state.i - 1;
  state.j = state.j == 0 ? 16 : state.j - 1;
  return x;
}

uint32_t ThreadIdentifier() {
  return static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

}  // namespace

void SeedRandomGenerator(uint32_t seed) {
  uint32_t s = seed;
  for (int k = 0; k < 17; ++k) {
    // A linear congruential sequence fills both tables; the 31 steps that follow discard its
    // earliest output.
    s = s * 2891336453u + 1;
    state.b[k] = s;
    s = s * 2891336453u + 1;
    state.a[k] = s;
  }
  state.i = 0;
  state.j = 10;
  for (int k = 0; k < 31; ++k) Step();
  state.seeded = true;
}

int32_t RandomUpTo(int32_t max) {
  if (!state.seeded) SeedRandomGenerator(ThreadIdentifier() ^ SystemTickCount());
  uint32_t x = Step();
  // The high 32 bits of x times max+1 fall in [0, max]. For max 5 and x 0x80000000 this gives 3.
  // When max is -1 the range wraps to 0 and x is returned whole.
  uint32_t range = static_cast<uint32_t>(max) + 1;
  if (range == 0) return static_cast<int32_t>(x);
  return static_cast<int32_t>((static_cast<uint64_t>(x) * range) >> 32);
}

std::string RandomStateBytes() {
  if (!state.seeded) SeedRandomGenerator(ThreadIdentifier() ^ SystemTickCount());
  uint8_t bytes[kRandomStateBytes];
  for (int k = 0; k < 17; ++k) {
    WriteLe32(bytes + 4 * k, state.a[k]);
    WriteLe32(bytes + 68 + 4 * k, state.b[k]);
  }
  bytes[136] = static_cast<uint8_t>(state.i);
  bytes[137] = static_cast<uint8_t>(state.j);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool RestoreRandomState(std::string_view bytes) {
  if (bytes.size() != kRandomStateBytes) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // Indices above 16 would fall outside the tables, so such bytes are refused.
  if (p[136] > 16 || p[137] > 16) return false;
  for (int k = 0; k < 17; ++k) {
    state.a[k] = ReadLe32(p + 4 * k);
    state.b[k] = ReadLe32(p + 68 + 4 * k);
  }
  state.i = p[136];
  state.j = p[137];
  state.seeded = true;
  return true;
}
