#pragma once
// What one upload and one play of it may cost.
#include <cstddef>
#include <cstdint>

// The most bytes an upload may have: some hours of play.
inline constexpr size_t kMaxUploadBytes = 4 * 1024 * 1024;

struct VerifierLimits {
  int cpuSeconds = 10;        // CPU time of one play
  int wallSeconds = 30;       // wall-clock time of one play
  uint64_t memoryBytes = 1ull << 30;
};
