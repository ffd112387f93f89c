/*
 * Builds PNG, BMP and JPEG files in memory for the graphics tests and provides DisplayTest, a
 * fixture that opens a headless screen and reads its back buffer. EncodePng packs 0xAARRGGBB
 * pixels into rows for EncodePngRaw, which writes them through libpng into a byte vector.
 * EncodeBmp and EncodeJpeg build their files by hand and through libjpeg. The fixture must call
 * OpenDisplay before any pixel helper, since Pixel, Fill and the sprite loader all work on the
 * screen it opens.
 */
#pragma once
// Tiny picture encoders and a display fixture for the graphics tests.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"

namespace gfxtest {

using Bytes = std::vector<uint8_t>;

// 0xAARRGGBB.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // Example: Argb(255, 10, 20, 200) is 0xFF0A14C8; no channel is masked, so values above 255 spill
  // into the next channel.
  return a << 24 | r << 16 | g << 8 | b;
}
constexpr uint32_t kMagenta = 0xFFFF00FF;

inline void AppendToBytes(png_structp png, png_bytep data, size_t length) {
  // libpng hands back the pointer given to png_set_write_fn, here the output vector, and each
  // chunk of encoded bytes is appended to it.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Raw PNG rows in the given colour type and depth.
inline Bytes EncodePngRaw(int width, int height, int colourType, int bitDepth,
                          const std::vector<Bytes>& rows, bool interlace = false,
                          const std::vector<png_color>& palette = {},
                          const Bytes& transparency = {}) {
  Bytes out;
  // No error handlers are given, so libpng reports errors by jumping to the setjmp below, which
  // frees the structs and returns an empty vector.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  // Each row in rows must already hold the bytes this colour type and depth expect, for example
  // one byte for four pixels of 1-bit grey.
  png_set_IHDR(png, info, width, height, bitDepth, colourType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency chunks are written only when given; an empty transparency vector
  // leaves the file without a tRNS chunk.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!transparency.empty()) {
    png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // libpng takes non-const row pointers but only reads them while writing.
  for (const Bytes& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGB (alpha false) or RGBA PNG of 0xAARRGGBB pixels, top row first.
inline Bytes EncodePng(int width, int height, const std::vector<uint32_t>& pixels, bool alpha) {
  std::vector<Bytes> rows;
  for (int y = 0; y < height; ++y) {
    Bytes row;
    for (int x = 0; x < width; ++x) {
      // pixels must hold width times height entries, top row first; each becomes R, G, B and, with
      // alpha, A bytes.
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row.push_back((p >> 16) & 0xFF);
      row.push_back((p >> 8) & 0xFF);
      row.push_back(p & 0xFF);
      if (alpha) row.push_back(p >> 24);
    }
    rows.push_back(row);
  }
  return EncodePngRaw(width, height, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, rows);
}

// A 24-bit (or 16-bit 5-5-5 when bits is 16) uncompressed bitmap file, stored bottom row first.
inline Bytes EncodeBmp(int width, int height, const std::vector<uint32_t>& pixels, int bits = 24) {
  // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 = 3 words,
  // 12 bytes.
  size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // 54 header bytes (a 14-byte file header and a 40-byte info header) precede the pixel rows.
  Bytes out(54 + rowBytes * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  // Little-endian fields: pixel data offset at 10, info header size at 14, width at 18, height at
  // 22; planes at 26 and bits per pixel at 28 are single bytes here.
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  out[26] = 1;
  out[28] = static_cast<uint8_t>(bits);
  for (int y = 0; y < height; ++y) {
    // A positive height means bottom-up storage, so picture row y goes to stored row height - 1 -
    // y.
    uint8_t* row = out.data() + 54 + rowBytes * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      if (bits == 16) {
        // Keeps the top five bits of each channel: red in bits 10 to 14, green in 5 to 9, blue in
        // 0 to 4.
        uint32_t v = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
        row[2 * x] = v & 0xFF;
        row[2 * x + 1] = v >> 8;
      } else {
        // 24-bit pixels are stored blue, green, red.
        row[3 * x] = p & 0xFF;
        row[3 * x + 1] = (p >> 8) & 0xFF;
        row[3 * x + 2] = (p >> 16) & 0xFF;
      }
    }
  }
  return out;
}

// A greyscale (components 1) or colour (3) baseline JPEG of the given samples.
inline Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, int quality = 95) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer; it is copied into the result and released with free
  // after jpeg_destroy_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // The TRUE argument limits quantisation tables to baseline values.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // samples are row-major with components bytes per pixel, so row n starts at n times width
    // times components.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

// A picture whose every pixel has its own opaque colour.
inline std::vector<uint32_t> UniquePicture(int width, int height) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    // Colours stay distinct while 10 + x and 20 + y fit a byte; pixel (0, 0) is 0xFF0A14C8.
    for (int x = 0; x < width; ++x) pixels.push_back(Argb(255, 10 + x, 20 + y, 200));
  }
  return pixels;
}

// Opens a fresh headless display of the given size, black, with the decoders and the
// transformed-sprite table ready and magenta as the key colour.
class DisplayTest : public ::testing::Test {
 protected:
  void OpenDisplay(int width, int height) {
    // The sprite engine is set up only once; later opens reuse it.
    if (!EngineReady()) {
      // ASSERT inside this helper returns only from the helper, so callers continue after a failed
      // open.
      ASSERT_EQ(InitSprite(), 1);
    }
    CloseScreen();
    ASSERT_EQ(OpenScreen(width, height, 32, "test"), 1);
    ASSERT_NE(BackBufferPixels(), nullptr);
    ClearFrame(0);
    InitSprite3D();
    RegisterPngDecoder();
    RegisterJpegDecoder();
    SetSpriteKeyColor(-1, 0xFF00FF);
  }
  void SetUp() override { OpenDisplay(64, 64); }
  void TearDown() override {
    End3D();
    FreeAllSprite3D();
    CloseScreen();
  }
  // Reads the buffer row-major and drops the top byte, giving 0xRRGGBB.
  static uint32_t Pixel(int x, int y) { return BackBufferPixels()[y * DisplayWidth() + x] & 0xFFFFFF; }
  static void Fill(uint32_t rgb) {
    // Writes the raw value into every buffer pixel, so Pixel reads the same value back with no
    // channel swap.
    std::fill(BackBufferPixels(), BackBufferPixels() + DisplayWidth() * DisplayHeight(), rgb);
  }
  static intptr_t Sprite(int width, int height, const std::vector<uint32_t>& pixels, bool alpha,
                         int mode) {
    Bytes png = EncodePng(width, height, pixels, alpha);
    // Encodes the pixels as PNG and loads them as an unnumbered sprite with the given mode.
    return SpriteFromMemory(-1, png.data(), png.size(), mode);
  }
};

}  // namespace gfxtest
