#pragma once
// A silent 16-bit mono WAVE of `frames` frames at 1,000 Hz (one frame per millisecond), for
// tests that need a sound of a known length.
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> MonoWave(uint32_t frames) {
  std::vector<uint8_t> wave(44 + frames * 2, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) wave[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    wave[at] = static_cast<uint8_t>(v);
    wave[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(&wave[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(wave.size() - 8));
  std::memcpy(&wave[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);      // PCM
  put16(22, 1);      // mono
  put32(24, 1000);   // frames per second
  put32(28, 2000);   // bytes per second
  put16(32, 2);      // block align
  put16(34, 16);     // bits
  std::memcpy(&wave[36], "data", 4);
  put32(40, frames * 2);
  return wave;
}
