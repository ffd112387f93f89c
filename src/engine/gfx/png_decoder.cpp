// The PNG decoder (libpng), reading only from the byte range it is given.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/gfx/image_decoders.h"

namespace {

// The eight signature bytes every PNG begins with; RecognisePng compares them byte for byte.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Read cursor over the caller's bytes; position never passes size, because ReadFromMemory checks
// before copying.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep destination, size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Written as size - position so the test cannot overflow. png_error does not return: it reaches
  // StopOnError, which jumps back to the setjmp in DecodePngRows.
  if (count > reader->size - reader->position) png_error(png, "truncated");
  std::memcpy(destination, reader->data + reader->position, count);
  reader->position += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}
// The error handler must not return into libpng; png_longjmp lands at DecodePngRows' setjmp, which
// then answers false.
void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

uint32_t BigEndian32(const uint8_t* p) {
  // Example: bytes 00 00 01 00 give 256.
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The header chunk follows the signature directly in every valid file.
int RecognisePng(const uint8_t* data, size_t size, int* width, int* height) {
  // Answers 0 for not a PNG, 2 for grey or RGB with alpha, 1 otherwise. The 33 bytes are the
  // signature plus the IHDR chunk: length, type, 13 data bytes and CRC; width sits at offset 16,
  // height at 20, colour type at 25.
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 0;
  if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    *width = 0;   // ours, but damaged: the caller refuses a picture without size
    *height = 0;
    return 1;
  }
  uint32_t w = BigEndian32(data + 16);
  uint32_t h = BigEndian32(data + 20);
  *width = w > 0x7FFFFFFF ? 0 : static_cast<int>(w);
  *height = h > 0x7FFFFFFF ? 0 : static_cast<int>(h);
  uint8_t colourType = data[25];
  return (colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA) ? 2 : 1;
}

// Kept apart from the setjmp frame so that no object with a destructor lives across it.
bool DecodePngRows(png_structp png, png_infop info, MemoryReader* reader, uint8_t* firstRow,
                   ptrdiff_t stride, png_bytep* rows, int expectedWidth, int expectedHeight) {
  // Any libpng error below comes back here with non-zero, so every failure answers false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, ReadFromMemory);
  // Larger pictures take the error path instead of being read.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  // Must match the header RecognisePng read, since the rows array was sized from that height.
  if (static_cast<int>(width) != expectedWidth || static_cast<int>(height) != expectedHeight) {
    return false;
  }
  bool alpha = colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (bitDepth == 16) png_set_strip_16(png);
  // A transparency chunk of a picture without alpha channel is dropped, as the kind says.
  if (!alpha) png_set_strip_alpha(png);
  // Together the transforms above yield 8-bit B, G, R (and A) bytes, 3 or 4 per pixel.
  png_set_bgr(png);
  // Lets png_read_image deinterlace every pass into the rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  size_t expectedBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
  // Example: width 10 without alpha must give 30 bytes; any other row size fails rather than
  // writing past the caller's rows.
  if (png_get_rowbytes(png, info) != expectedBytes) return false;
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = firstRow + stride * static_cast<ptrdiff_t>(y);
  png_read_image(png, rows);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, uint8_t* firstRow, ptrdiff_t stride) {
  int width = 0;
  int height = 0;
  // Non-PNG data and zero or oversized dimensions fail before libpng is set up.
  if (RecognisePng(data, size, &width, &height) == 0 || width <= 0 || height <= 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  MemoryReader reader{data, size, 0};
  bool ok = DecodePngRows(png, info, &reader, firstRow, stride, rows.data(), width, height);
  // Reached on both paths, including after the long jump.
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

void RegisterPngDecoder() { RegisterImageDecoder(ImageDecoder{"png", RecognisePng, DecodePng}); }
