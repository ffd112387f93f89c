/*
 * Keeps the table of loaded pictures. StoreImage turns bytes from memory or a file into a
 * NativeImage: a bitmap through ReadBitmapPicture, an icon file decoded here, or a picture from
 * the registered decoders. It records the picture's size in an ImageObject and adds the
 * NativeImage pointer to the live set. Callers hold either a table number, which Find looks up, or
 * that native pointer, which FindNativeImage accepts only while it is in live; file pictures kept
 * encoded are decoded there on first use. InitImageLibrary must run first, since the table-based
 * calls answer 0 or do nothing until the table exists.
 */
#include "engine/gfx/image.h"

#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

#include "base/os/whole_file.h"
#include "base/object_table.h"
#include "base/byte_order.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/pixel_math.h"

namespace {

// Width, height and depth are copied here so the size queries never touch the native picture,
// which may still be encoded or have had its pixels discarded.
struct ImageObject {
  std::unique_ptr<NativeImage> native;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t flags = 0;
};

struct ImageState {
  std::optional<ObjectTable<ImageObject>> table;
  // Every native pointer handed out and not yet freed; FindNativeImage checks a raw handle against
  // it before dereferencing.
  std::unordered_set<const NativeImage*> live;
};

ImageState& State() {
  static ImageState state;
  return state;
}

void ForgetNative(ImageObject& object) {
  // The check lets an entry freed before its picture was attached, as StoreImage does on failure,
  // be forgotten without touching live.
  if (object.native) State().live.erase(object.native.get());
}

// A decoder's picture of this size, without its pixels yet.
std::unique_ptr<NativeImage> DecoderBitmap(int width, int height, bool hasAlpha) {
  auto image = std::make_unique<NativeImage>();
  image->kind = NativeImage::Bitmap;
  image->width = width;
  image->height = height;
  // This is the reported depth only: colours are always 32-bit x8r8g8b8 whichever value is set.
  image->bitsPerPixel = hasAlpha ? 32 : 24;
  return image;
}

// A decoder's picture as its header describes it, its pixels left for its first use.
std::unique_ptr<NativeImage> Encoded(const uint8_t* data, size_t size, int width, int height, bool hasAlpha) {
  auto image = DecoderBitmap(width, height, hasAlpha);
  image->encoded.assign(reinterpret_cast<const char*>(data), size);
  return image;
}

void FillColours(const DecodedPicture& picture, NativeImage& image) {
  image.colours.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* px = row + x * picture.bytesPerPixel;
      // Decoder bytes come blue, green, red, so the bytes 0x10, 0x20, 0x30 pack to 0x00302010; a
      // fourth alpha byte is skipped.
      image.colours[static_cast<size_t>(y) * picture.width + x] =
          uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
    }
  }
}

std::unique_ptr<NativeImage> FromDecoded(const DecodedPicture& picture) {
  auto image = DecoderBitmap(picture.width, picture.height, picture.hasAlpha);
  FillColours(picture, *image);
  return image;
}

// Decodes a picture kept encoded; a damaged one keeps no pixels and is never drawn, as a
// picture that failed to load.
void DecodeEncoded(NativeImage& image) {
  DecodedPicture picture;
  // The decoded size must match the header read at load time, because the ImageObject already
  // stores that size.
  const bool decoded = DecodeWithDecoders(reinterpret_cast<const uint8_t*>(image.encoded.data()),
                                          image.encoded.size(), &picture) &&
                       picture.width == image.width && picture.height == image.height;
  // The encoded bytes are released whether or not decoding worked, so a damaged picture is tried
  // once; its colours stay empty and FindNativeImage then answers nullptr.
  std::string().swap(image.encoded);
  if (decoded) FillColours(picture, image);
}

// An icon image from a directory entry's data: a PNG or a bitmap of twice the height (colour
// rows, then the 1-bit transparency mask).
std::unique_ptr<NativeImage> IconFromEntry(const uint8_t* data, size_t size) {
  DecodedPicture picture;
  // An entry starting 0x89 'P' is handed to the decoders as a PNG and premultiplied with its own
  // alpha, or 255 without one.
  if (size >= 8 && data[0] == 0x89 && data[1] == 'P') {
    if (!DecodeWithDecoders(data, size, &picture)) return nullptr;
    auto icon = std::make_unique<NativeImage>();
    icon->kind = NativeImage::Icon;
    icon->width = picture.width;
    icon->height = picture.height;
    icon->bitsPerPixel = 32;
    icon->colours.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const uint8_t* px = picture.Row(y) + x * picture.bytesPerPixel;
        uint32_t rgb = uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
        icon->colours[static_cast<size_t>(y) * picture.width + x] =
            Premultiply(rgb, picture.hasAlpha ? px[3] : 255);
      }
    }
    return icon;
  }
  if (size < 40) return nullptr;
  // Fields of the standard 40-byte bitmap info header: header size, width, height, bit count,
  // compression and colours used.
  uint32_t headerSize = ReadLe32(data);
  int32_t width = static_cast<int32_t>(ReadLe32(data + 4));
  int32_t doubleHeight = static_cast<int32_t>(ReadLe32(data + 8));
  uint32_t bits = ReadLe16(data + 14);
  uint32_t compression = ReadLe32(data + 16);
  uint32_t coloursUsed = ReadLe32(data + 32);
  // The stored height covers colour rows and mask rows together, so 64 gives a 32-pixel icon.
  int32_t height = doubleHeight / 2;
  if (headerSize < 40 || headerSize > size || compression != 0 || width <= 0 || height <= 0 ||
      width > 1024 || height > 1024) {
    return nullptr;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  size_t paletteEntries = 0;
  // Zero, or more than the depth allows, means a full palette: 4 bits with 0 colours used gives 16
  // entries, 64 bytes.
  if (bits <= 8) paletteEntries = (coloursUsed == 0 || coloursUsed > (1u << bits)) ? (1u << bits) : coloursUsed;
  size_t offset = headerSize + paletteEntries * 4;
  // Rows are padded to 4 bytes: width 20 at 4 bits is 80 bits, (80 + 31) / 32 = 3 words, 12 bytes;
  // the 1-bit mask row of width 20 is 4 bytes.
  size_t colourRow = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
  size_t colourBytes = colourRow * static_cast<size_t>(height);
  // Comparing against size - offset keeps the sum offset + colourBytes from wrapping.
  if (offset > size || colourBytes > size - offset) return nullptr;
  const uint8_t* colourData = data + offset;
  // The mask may be missing from 32-bit icons, which carry their own alpha.
  bool hasMask = maskRow * static_cast<size_t>(height) <= size - offset - colourBytes;
  const uint8_t* maskData = colourData + colourBytes;
  const uint8_t* palette = data + headerSize;

  auto icon = std::make_unique<NativeImage>();
  icon->kind = NativeImage::Icon;
  icon->width = width;
  icon->height = height;
  icon->bitsPerPixel = static_cast<int>(bits);
  icon->colours.resize(static_cast<size_t>(width) * height);
  bool anyAlpha = false;
  if (bits == 32) {
    // A 32-bit icon whose alpha bytes are all zero has no real alpha, so the mask decides
    // transparency; the scan stops at the first row holding any nonzero alpha.
    for (int32_t y = 0; y < height && !anyAlpha; ++y) {
      const uint8_t* row = colourData + colourRow * static_cast<size_t>(y);
      for (int32_t x = 0; x < width; ++x) anyAlpha |= row[4 * x + 3] != 0;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so output row 0 reads the last stored row.
    const uint8_t* row = colourData + colourRow * static_cast<size_t>(height - 1 - y);
    const uint8_t* mask = maskData + maskRow * static_cast<size_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t rgb = 0;
      uint32_t alpha = 255;
      auto fromPalette = [&](uint32_t index) {
        const uint8_t* entry = palette + 4 * index;
        // Indices past the palette give black.
        return index < paletteEntries ? (uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0]) : 0u;
      };
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: rgb = fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        // The high nibble holds the even pixel.
        case 4: rgb = fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
        case 8: rgb = fromPalette(row[x]); break;
        case 24: rgb = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x]; break;
        case 32:
          rgb = uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 1]} << 8 | row[4 * x];
          if (anyAlpha) alpha = row[4 * x + 3];
          break;
      }
      // A set mask bit makes the pixel fully transparent, unless real alpha from a 32-bit icon was
      // found.
      if (!anyAlpha && hasMask && ((mask[x >> 3] >> (7 - (x & 7))) & 1) != 0) alpha = 0;
      icon->colours[static_cast<size_t>(y) * width + x] = Premultiply(rgb, alpha);
    }
  }
  return icon;
}

bool IsIconData(const uint8_t* data, size_t size) {
  // An icon directory: reserved 0, type 1, at least one entry, and room for every 16-byte entry
  // after the 6-byte header.
  return size >= 6 && ReadLe16(data) == 0 && ReadLe16(data + 2) == 1 && ReadLe16(data + 4) > 0 &&
         size >= 6 + 16 * size_t{ReadLe16(data + 4)};
}

// Among the entries of the first entry's size, the one with the most bits per pixel (the
// earliest on ties).
std::unique_ptr<NativeImage> IconFromFile(const uint8_t* data, size_t size) {
  // IsIconData has already checked that all count directory entries lie within size.
  uint32_t count = ReadLe16(data + 4);
  const uint8_t* first = data + 6;
  const uint8_t* chosen = first;
  for (uint32_t i = 1; i < count; ++i) {
    const uint8_t* entry = data + 6 + 16 * i;
    // Entry bytes 0 and 1 are width and height, and byte 6 is the bit count; strict > keeps the
    // earliest entry on ties.
    if (entry[0] == first[0] && entry[1] == first[1] && ReadLe16(entry + 6) > ReadLe16(chosen + 6)) {
      chosen = entry;
    }
  }
  uint32_t length = ReadLe32(chosen + 8);
  uint32_t offset = ReadLe32(chosen + 12);
  // Written as a subtraction so that offset + length cannot wrap.
  if (offset > size || length > size - offset) return nullptr;
  return IconFromEntry(data + offset, length);
}

std::unique_ptr<NativeImage> FromBitmap(const uint8_t* data, size_t size, bool fromFile) {
  BitmapPicture bitmap;
  if (!ReadBitmapPicture(data, size, &bitmap)) return nullptr;
  auto image = std::make_unique<NativeImage>();
  image->width = bitmap.width;
  image->height = bitmap.height;
  // From memory the picture becomes a 32-bit bitmap; a file keeps its depth, except that
  // palette files become device bitmaps of the display's 32 bits.
  image->bitsPerPixel = (!fromFile || bitmap.bitsPerPixel <= 8) ? 32 : bitmap.bitsPerPixel;
  image->colours = std::move(bitmap.pixels);
  return image;
}

intptr_t StoreImage(intptr_t number, const uint8_t* data, size_t size, bool fromFile) {
  ImageState& s = State();
  // Only -1 or a number below kFirstObjectHandle may be requested.
  if (!s.table || number < -1 || number >= kFirstObjectHandle) return 0;
  int id = 0;
  ImageObject* object = s.table->Create(static_cast<int>(number), &id);
  if (object == nullptr) return 0;
  std::unique_ptr<NativeImage> native;
  if (data != nullptr && size > 0) {
    if (IsBitmapData(data, size)) {
      native = FromBitmap(data, size, fromFile);
    } else if (IsIconData(data, size)) {
      native = IconFromFile(data, size);
    } else if (fromFile) {
      // Decoded when first drawn: a picture never shown costs neither time nor memory. One
      // damaged past its header then loads but is never drawn, as one that failed to load.
      int width = 0;
      int height = 0;
      bool hasAlpha = false;
      if (RecogniseWithDecoders(data, size, &width, &height, &hasAlpha)) {
        native = Encoded(data, size, width, height, hasAlpha);
      }
    } else {
      DecodedPicture picture;
      if (DecodeWithDecoders(data, size, &picture)) native = FromDecoded(picture);
    }
  }
  // The ImageObject keeps 16-bit sizes, so larger pictures are refused and their slot is freed
  // again.
  if (!native || native->width > 0xFFFF || native->height > 0xFFFF) {
    s.table->Free(id);
    return 0;
  }
  object->width = static_cast<uint16_t>(native->width);
  object->height = static_cast<uint16_t>(native->height);
  object->bitsPerPixel = static_cast<uint8_t>(native->bitsPerPixel);
  object->flags = 0;
  object->native = std::move(native);
  // From here on FindNativeImage accepts this pointer.
  s.live.insert(object->native.get());
  // A table id of kFirstObjectHandle or more is returned as the handle; otherwise the native
  // pointer is.
  return id >= kFirstObjectHandle ? id : reinterpret_cast<intptr_t>(object->native.get());
}

ImageObject* Find(intptr_t image) {
  ImageState& s = State();
  // Values outside the int range cannot be table numbers, so a native pointer passed here finds
  // nothing.
  if (!s.table || image < INT32_MIN || image > INT32_MAX) return nullptr;
  return s.table->Find(static_cast<int>(image));
}

}  // namespace

void InitImageLibrary() {
  ImageState& s = State();
  // ForgetNative is handed to the table; the check keeps a second call from replacing a table
  // already filled.
  if (!s.table) s.table.emplace(16, -1, ForgetNative);
}

intptr_t ImageFromMemory(intptr_t number, const void* data, size_t size) {
  return StoreImage(number, static_cast<const uint8_t*>(data), size, false);
}

intptr_t LoadImageFile(intptr_t number, const std::string& fileName) {
  // A picture's sizes are 32-bit: a file of 2 GiB or more is no picture.
  constexpr size_t kMaxImageFileBytes = INT32_MAX - 1;
  std::string bytes;
  // A failed read answers 0 without creating any table entry.
  if (!ReadWholeFile(fileName, &bytes, kMaxImageFileBytes)) return 0;
  return StoreImage(number, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
}

intptr_t ImageHandle(intptr_t image) {
  ImageObject* object = Find(image);
  return object ? reinterpret_cast<intptr_t>(object->native.get()) : 0;
}

// The result is dropped: only the decoding side effect of FindNativeImage is wanted.
void DecodeImageNow(intptr_t image) { FindNativeImage(ImageHandle(image)); }

void DiscardImagePixels(intptr_t image) {
  ImageObject* object = Find(image);
  if (!object || !object->native) return;
  // Swapping with empty containers gives the memory back. With both empty, FindNativeImage neither
  // decodes nor returns the picture, while the stored size and the handle remain.
  std::vector<uint32_t>().swap(object->native->colours);
  std::string().swap(object->native->encoded);
}

void FreeImage(intptr_t image) {
  ImageState& s = State();
  // The same int range check as Find, so native pointers are never treated as numbers.
  if (image == -1 || !s.table || image < INT32_MIN || image > INT32_MAX) return;
  s.table->Free(static_cast<int>(image));
}

void FreeAllImages() {
  ImageState& s = State();
  if (s.table) s.table->FreeAll();
}

const NativeImage* FindNativeImage(intptr_t nativeImage) {
  const auto* image = reinterpret_cast<const NativeImage*>(nativeImage);
  // Only the pointer value is looked up, so 0 or a freed picture gives nullptr without being
  // dereferenced.
  if (!State().live.count(image)) return nullptr;
  // The table made every image writable; only here are its pixels filled in late.
  if (!image->encoded.empty()) DecodeEncoded(*const_cast<NativeImage*>(image));
  // Empty colours cover both a failed decode and discarded pixels.
  return image->colours.empty() ? nullptr : image;
}

int ImageWidth(intptr_t image) {
  ImageObject* object = Find(image);
  return object ? object->width : 0;
}

int ImageHeight(intptr_t image) {
  ImageObject* object = Find(image);
  return object ? object->height : 0;
}

int ImageBitsPerPixel(intptr_t image) {
  ImageObject* object = Find(image);
  return object ? object->bitsPerPixel : 0;
}
