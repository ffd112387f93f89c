/*
 * A process-wide RANROT-style generator whose whole state is one static RandomState: two 17-word
 * lag tables and two indexes into them. Step advances that state, RandomUpTo scales one step into
 * 0..max, and RandomStateBytes and RestoreRandomState turn the state into 138 bytes and back.
 * Until SeedRandomGenerator or a restore has run, RandomUpTo and RandomStateBytes first seed it
 * from the thread identifier XOR the tick count.
 */
#include "base/services/random.h"

#include <functional>
#include <thread>

#include "base/byte_order.h"
#include "base/services/system.h"

namespace {

// Two tables of 17 four-byte words (a at bytes 0..67, b at 68..135), then i at byte 136 and j at
// byte 137: 138 bytes.
constexpr size_t kRandomStateBytes = 2 * 17 * 4 + 2;

struct RandomState {
  uint32_t a[17] = {};
  uint32_t b[17] = {};
  int i = 0;
  int j = 0;
  bool seeded = false;
};
RandomState& State() {
  static RandomState state;
  return state;
}

uint32_t RotateRight(uint32_t value, int bits) {
  return (value >> bits) | (value << (32 - bits));
}

// Mixes entries i and j of both tables, b into the new a word and a into the new b word, stores
// both at i, then moves both indexes down one, wrapping 0 to 16, so the distance between them
// stays as seeding or a restore set it.
uint32_t Step() {
  RandomState& s = State();
  uint32_t x = RotateRight(s.b[s.i], 13) + s.b[s.j];
  uint32_t y = RotateRight(s.a[s.i], 5) + s.a[s.j];
  s.a[s.i] = x;
  s.b[s.i] = y;
  s.i = s.i == 0 ? 16 : s.i - 1;
  s.j = s.j == 0 ? 16 : s.j - 1;
  return x;
}

uint32_t ThreadIdentifier() {
  return static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

}  // namespace

void SeedRandomGenerator(uint32_t seed) {
  RandomState& state = State();
  uint32_t s = seed;
  // A linear congruential sequence fills b[k] and then a[k] for each k, 34 values in all.
  for (int k = 0; k < 17; ++k) {
    s = s * 2891336453u + 1;
    state.b[k] = s;
    s = s * 2891336453u + 1;
    state.a[k] = s;
  }
  state.i = 0;
  state.j = 10;
  // Warm-up: 31 steps are discarded before any value is handed out.
  for (int k = 0; k < 31; ++k) Step();
  state.seeded = true;
}

int32_t RandomUpTo(int32_t max) {
  if (!State().seeded) SeedRandomGenerator(ThreadIdentifier() ^ SystemTickCount());
  uint32_t x = Step();
  uint32_t range = static_cast<uint32_t>(max) + 1;
  // max = -1 makes range wrap to 0, so the raw word is answered.
  if (range == 0) return static_cast<int32_t>(x);
  // Example: max = 974 gives range 975; a step of 0x80000000 gives (2^31 * 975) >> 32 = 487.
  return static_cast<int32_t>((static_cast<uint64_t>(x) * range) >> 32);
}

std::string RandomStateBytes() {
  RandomState& s = State();
  if (!s.seeded) SeedRandomGenerator(ThreadIdentifier() ^ SystemTickCount());
  uint8_t bytes[kRandomStateBytes];
  for (int k = 0; k < 17; ++k) {
    WriteLe32(bytes + 4 * k, s.a[k]);
    WriteLe32(bytes + 68 + 4 * k, s.b[k]);
  }
  bytes[136] = static_cast<uint8_t>(s.i);
  bytes[137] = static_cast<uint8_t>(s.j);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool RestoreRandomState(std::string_view bytes) {
  RandomState& s = State();
  // Both checks come before any write, so rejected bytes leave the state as it was.
  if (bytes.size() != kRandomStateBytes) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (p[136] > 16 || p[137] > 16) return false;
  for (int k = 0; k < 17; ++k) {
    s.a[k] = ReadLe32(p + 4 * k);
    s.b[k] = ReadLe32(p + 68 + 4 * k);
  }
  s.i = p[136];
  s.j = p[137];
  // Marking the state seeded keeps RandomUpTo from reseeding over a restored state.
  s.seeded = true;
  return true;
}
