// Writes the game's icon at the sizes desktops use, from the one picture the game carries:
//   icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...   ->  OUTPUT_FOLDER/SIZE.png for each SIZE
// Each output pixel is the area average of the source pixels it covers, in premultiplied
// alpha so that transparent edges do not darken.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Decodes to 8-bit RGBA through libpng's simplified API and keeps four floats per pixel: colour
// times alpha/255, with alpha left in 0-255. For example, (200, 100, 0, 128) becomes (100.4, 50.2,
// 0, 128).
bool ReadRgba(const char* path, std::vector<float>* premultiplied, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows of width times 4 bytes.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  premultiplied->resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const float alpha = bytes[i + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) (*premultiplied)[i + c] = bytes[i + c] * alpha;
    (*premultiplied)[i + 3] = bytes[i + 3];
  }
  return true;
}

// How much of source cell [cell, cell+1) lies inside [from, to).
float Overlap(int cell, double from, double to) {
  // For example, cell 2 with from 1.5 and to 2.25 gives min(2.25, 3) minus max(1.5, 2), which is
  // 0.25; a cell outside the range gives 0.
  return static_cast<float>(std::max(0.0, std::min(to, cell + 1.0) - std::max(from, static_cast<double>(cell))));
}

std::vector<png_byte> Shrink(const std::vector<float>& source, int width, int height, int size) {
  std::vector<png_byte> out(static_cast<size_t>(size) * size * 4);
  // Source pixels per output pixel along each axis: a 256-wide source shrunk to 48 gives 5.333, so
  // output column 1 covers source x 5.333 to 10.667.
  const double stepX = static_cast<double>(width) / size;
  const double stepY = static_cast<double>(height) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double x0 = x * stepX, x1 = x0 + stepX, y0 = y * stepY, y1 = y0 + stepY;
      float sum[4] = {0, 0, 0, 0};
      float area = 0;
      // Runs from the floor of y0 to the ceiling of y1, capped at height so that rounding at the
      // last row never reads past the image.
      for (int sy = static_cast<int>(y0); sy < std::min(height, static_cast<int>(std::ceil(y1))); ++sy) {
        const float wy = Overlap(sy, y0, y1);
        for (int sx = static_cast<int>(x0); sx < std::min(width, static_cast<int>(std::ceil(x1))); ++sx) {
          const float w = wy * Overlap(sx, x0, x1);
          const float* p = &source[(static_cast<size_t>(sy) * width + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += p[c] * w;
          area += w;
        }
      }
      png_byte* q = &out[(static_cast<size_t>(y) * size + x) * 4];
      // Dividing the averaged premultiplied colour by alpha/255 undoes the premultiplication.
      // Opaque red and fully transparent at equal weight average to red 127.5 and alpha 127.5,
      // giving value 255: the edge stays red instead of darkening to 127.5.
      const float alpha = sum[3] / area;
      for (int c = 0; c < 3; ++c) {
        // Where every covered pixel is fully transparent, the colour is written as 0.
        const float value = alpha > 0 ? sum[c] / area * 255.0f / alpha : 0.0f;
        q[c] = static_cast<png_byte>(std::lround(std::clamp(value, 0.0f, 255.0f)));
      }
      q[3] = static_cast<png_byte>(std::lround(std::clamp(alpha, 0.0f, 255.0f)));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  std::vector<float> source;
  int width = 0, height = 0;
  if (!ReadRgba(argv[1], &source, &width, &height)) {
    std::fprintf(stderr, "icon_sizes: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // A non-numeric argument makes atoi answer 0 and is rejected here too. Exit code 2 marks usage
    // errors and 1 marks read or write failures, and sizes written before the failure stay on
    // disk.
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "icon_sizes: bad size %s\n", argv[i]);
      return 2;
    }
    std::vector<png_byte> pixels = Shrink(source, width, height, size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The output folder is not created here; writing fails with exit code 1 if it does not exist.
    const std::string path = std::string(argv[2]) + "/" + std::to_string(size) + ".png";
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
      std::fprintf(stderr, "icon_sizes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
