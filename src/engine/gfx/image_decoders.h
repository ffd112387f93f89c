#pragma once
// Picture decoding shared by sprites and images: the registry of image decoders (PNG, JPEG)
// and the reader of uncompressed bitmap files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoder of one picture format. Pictures reach it as a byte range (files are read whole
// first), so no decoder can read past the data it was given.
struct ImageDecoder {
  const char* name;
  // 0 = not this decoder's format, 1 = a picture without alpha channel, 2 = with one.
  // Fills the picture's size when recognised.
  int (*recognise)(const uint8_t* data, size_t size, int* width, int* height);
  // Writes every row, top row first, `stride` bytes apart, as blue, green, red bytes (3 per
  // pixel) for kind 1 or blue, green, red, alpha (4 per pixel) for kind 2. False on damage.
  bool (*decode)(const uint8_t* data, size_t size, uint8_t* firstRow, ptrdiff_t stride);
};

void ResetImageDecoders();
void RegisterPngDecoder();    // each registers once; a second call does nothing
void RegisterJpegDecoder();
void RegisterImageDecoder(const ImageDecoder& decoder);

// A decoded picture in rows of blue, green, red (3 bytes, rows padded to 4 bytes) or blue,
// green, red, alpha (4 bytes), top row first.
// Its bytes are not zero-filled first: the decoder writes every row at once, and zeroing
// megabytes that are overwritten straight away was a noticeable share of the start-up.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
};
struct DecodedPicture {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  int bytesPerPixel = 0;   // 3 or 4
  ptrdiff_t stride = 0;
  std::vector<uint8_t, UninitialisedAllocator<uint8_t>> bytes;
  const uint8_t* Row(int y) const { return bytes.data() + stride * y; }
};

// Offers the data to the registered decoders in registration order; the first that
// recognises it decodes it. False when none does or the data is damaged.
bool DecodeWithDecoders(const uint8_t* data, size_t size, DecodedPicture* out);
// What DecodeWithDecoders would decode, read from the header alone: false where it would
// refuse the picture before decoding (no decoder recognises it, or its size is out of bounds).
bool RecogniseWithDecoders(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha);

// Pictures larger than this in either direction are refused (no real picture of the game
// comes near; damaged headers would otherwise ask for gigabytes).
constexpr int kMaxPictureSide = 16384;

// An uncompressed bitmap file ("BM"): 1, 4, 8 bits through the palette, 16 (5-5-5), 24, 32
// bits per pixel. Pixels arrive as 32-bit x8r8g8b8 values, top row first; alpha is not kept.
struct BitmapPicture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;           // as stored in the file
  std::vector<uint32_t> pixels;   // width * height, top row first
};
bool IsBitmapData(const uint8_t* data, size_t size);
bool ReadBitmapPicture(const uint8_t* data, size_t size, BitmapPicture* out);
