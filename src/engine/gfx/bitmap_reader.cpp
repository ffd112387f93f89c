// Uncompressed bitmap files ("BM"), read only within the byte range given.
#include <cstring>

#include "base/byte_order.h"
#include "engine/gfx/image_decoders.h"

namespace {

// Scales a masked channel to 8 bits by its top bits, as the format's 5-bit channels are
// widened (low bits 0).
uint32_t Channel(uint32_t value, uint32_t mask) {
  // A zero mask reads as a channel of 0.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // shift counts the zero bits below the mask and bits the run of ones above them: mask 0x03E0
  // gives shift 5 and bits 5.
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
  uint32_t channel = (value & mask) >> shift;
  // A 5-bit 31 becomes 31 << 3 = 248; channels wider than 8 bits keep their top 8.
  return bits >= 8 ? channel >> (bits - 8) : channel << (8 - bits);
}

}  // namespace

bool IsBitmapData(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool ReadBitmapPicture(const uint8_t* data, size_t size, BitmapPicture* out) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header whose fields are read below.
  if (!IsBitmapData(data, size) || size < 54 || out == nullptr) return false;
  uint32_t pixelOffset = ReadLe32(data + 10);
  uint32_t headerSize = ReadLe32(data + 14);
  int32_t width = static_cast<int32_t>(ReadLe32(data + 18));
  int32_t rawHeight = static_cast<int32_t>(ReadLe32(data + 22));
  uint32_t bitsPerPixel = ReadLe16(data + 28);
  uint32_t compression = ReadLe32(data + 30);
  uint32_t coloursUsed = ReadLe32(data + 46);
  // Keeps the info header within the data, which the palette offset below relies on.
  if (headerSize < 40 || headerSize > size - 14) return false;
  // A negative height stores the top row first (stored files are bottom row first).
  bool topDown = rawHeight < 0;
  // Negated in 64 bits so that INT32_MIN does not overflow.
  int64_t height = topDown ? -int64_t{rawHeight} : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;

  uint32_t masks[3] = {0, 0, 0};
  if (compression == 3 && (bitsPerPixel == 16 || bitsPerPixel == 32)) {
    // Bit fields: the masks follow a 40-byte header or are part of a longer one.
    if (size < 14 + 40 + 12) return false;
    // The size check just above makes sure bytes 54..65 exist; the three masks are always read
    // from there.
    for (int i = 0; i < 3; ++i) masks[i] = ReadLe32(data + 54 + 4 * i);
  } else if (compression != 0) {
    return false;
  } else if (bitsPerPixel == 16) {
    // Uncompressed 16-bit pixels use the 5-5-5 layout.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
      bitsPerPixel != 24 && bitsPerPixel != 32) {
    return false;
  }

  uint32_t palette[256] = {};
  if (bitsPerPixel <= 8) {
    // coloursUsed of 0 or above 2^bits means a full palette; an 8-bit file with 16 colours reads
    // 16 entries, and the other entries stay 0 (black).
    uint32_t entries = coloursUsed == 0 || coloursUsed > (1u << bitsPerPixel) ? (1u << bitsPerPixel)
                                                                               : coloursUsed;
    size_t paletteStart = 14 + static_cast<size_t>(headerSize);
    // Entries are stored blue, green, red, unused; entries beyond the end of the data are not read
    // and stay 0.
    size_t available = size > paletteStart ? (size - paletteStart) / 4 : 0;
    for (uint32_t i = 0; i < entries && i < available; ++i) {
      const uint8_t* entry = data + paletteStart + 4 * i;
      palette[i] = uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
    }
  }

  // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, 12 bytes.
  size_t rowBytes = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
  // pixelOffset is tested first so that size - pixelOffset cannot wrap.
  if (pixelOffset > size || rowBytes * static_cast<size_t>(height) > size - pixelOffset) return false;

  // The picture is built locally and moved to *out only at the end, so a false answer leaves *out
  // untouched.
  BitmapPicture picture;
  picture.width = width;
  picture.height = static_cast<int>(height);
  picture.bitsPerPixel = static_cast<int>(bitsPerPixel);
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the picture's last row first, so output row 0 reads stored row height
    // - 1.
    int64_t storedRow = topDown ? y : height - 1 - y;
    const uint8_t* row = data + pixelOffset + rowBytes * static_cast<size_t>(storedRow);
    uint32_t* target = picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t colour = 0;
      switch (bitsPerPixel) {
        // The most significant bit is the leftmost pixel: x = 9 reads byte 1, bit 6.
        case 1: colour = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // High nibble first: even x takes bits 4..7.
        case 4: colour = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: colour = palette[row[x]]; break;
        case 16: {
          uint32_t value = ReadLe16(row + 2 * x);
          colour = Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 |
                   Channel(value, masks[2]);
          break;
        }
        case 24:
          // Stored blue, green, red; packed here as red in bits 16..23.
          colour = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
          break;
        case 32:
          if (compression == 3) {
            uint32_t value = ReadLe32(row + 4 * x);
            colour = Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 |
                     Channel(value, masks[2]);
          } else {
            // Without bit fields the fourth byte is skipped, so the top byte stays 0.
            colour = uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 1]} << 8 | row[4 * x];
          }
          break;
      }
      target[x] = colour;
    }
  }
  *out = std::move(picture);
  return true;
}
