/*
 * Encodes the headless backend's last frame as PNG and writes it to the path, answering false when
 * there is no frame, encoding yields nothing, or opening, writing or closing fails.
 */
#include "app/sim/frame_shot.h"

#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/gfx/png_encoder.h"
#include "platform/headless.h"

bool WriteFrameShot(const std::string& path) {
  int width = 0;
  int height = 0;
  const std::vector<uint32_t>& frame = headless::LastFrame(&width, &height);
  if (frame.empty()) return false;
  const std::vector<uint8_t> png = EncodePng(width, height, frame, false);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Closes even after a short write, and a failed close also fails the shot.
  return std::fclose(file) == 0 && written;
}
