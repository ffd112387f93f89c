#pragma once
// The program's one PNG writer: frame shots of varnex-sim, and the pictures tests and
// benchmarks make. Pixels are 0xAARRGGBB (the back buffer's x8r8g8b8), top row first.
#include <cstdint>
#include <vector>

// An 8-bit RGB picture (alpha false: the top byte is left out) or RGBA of width x height
// pixels. compression: zlib's level 0..9, or -1 for libpng's default. Empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& pixels, bool alpha,
                               int compression = -1);
