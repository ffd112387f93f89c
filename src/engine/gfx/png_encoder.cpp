/*
 * Encodes 0xAARRGGBB pixels into PNG bytes in memory: libpng writes through Append into the local
 * vector while each row is unpacked into R, G, B (and A) bytes. A libpng error jumps back to the
 * setjmp, which frees libpng's structures and answers an empty vector.
 */
#include "engine/gfx/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace {

// Appends each piece libpng emits to the vector given to png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output is a vector in memory, so there is nothing to flush.
void Flush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& pixels, bool alpha,
                               int compression) {
  // The product is taken in size_t, so a large width * height cannot overflow int.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return {};
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
  // setjmp is set before the first call that can raise a libpng error; a failing info allocation
  // shares the same cleanup.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, Flush);
  if (compression >= 0) png_set_compression_level(png, compression);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Example: y = 2 with width 5 starts at pixel 10.
    const uint32_t* line = pixels.data() + static_cast<size_t>(y) * width;
    uint8_t* at = row.data();
    for (int x = 0; x < width; ++x) {
      *at++ = static_cast<uint8_t>(line[x] >> 16);
      *at++ = static_cast<uint8_t>(line[x] >> 8);
      *at++ = static_cast<uint8_t>(line[x]);
      // Example: 0x80FF0000 with alpha writes FF 00 00 80.
      if (alpha) *at++ = static_cast<uint8_t>(line[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
