#include "engine/gfx/image_decoders.h"

#include <cstring>

namespace {

struct DecoderRegistry {
  std::vector<ImageDecoder> decoders;
};

DecoderRegistry& State() {
  static DecoderRegistry state;
  return state;
}

// Caps the memory a damaged or hostile header can ask for.
constexpr int64_t kMaxPicturePixels = int64_t{16} * 1024 * 1024;

// The first registered decoder that recognises the data, with the picture's size and kind;
// nullptr when none does or the size is out of bounds.
const ImageDecoder* Recognise(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha) {
  if (data == nullptr || size == 0) return nullptr;
  for (const ImageDecoder& decoder : State().decoders) {
    int w = 0;
    int h = 0;
    const int kind = decoder.recognise(data, size, &w, &h);
    if (kind == 0) continue;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || int64_t{w} * h > kMaxPicturePixels) {
      return nullptr;
    }
    *width = w;
    *height = h;
    *hasAlpha = kind == 2;
    return &decoder;
  }
  return nullptr;
}

}  // namespace

void ResetImageDecoders() { State().decoders.clear(); }

void RegisterImageDecoder(const ImageDecoder& decoder) {
  for (const ImageDecoder& known : State().decoders) {
    if (std::strcmp(known.name, decoder.name) == 0) return;
  }
  State().decoders.push_back(decoder);
}

bool RecogniseWithDecoders(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha) {
  return Recognise(data, size, width, height, hasAlpha) != nullptr;
}

bool DecodeWithDecoders(const uint8_t* data, size_t size, DecodedPicture* out) {
  if (out == nullptr) return false;
  DecodedPicture picture;
  const ImageDecoder* decoder = Recognise(data, size, &picture.width, &picture.height, &picture.hasAlpha);
  if (decoder == nullptr) return false;
  picture.bytesPerPixel = picture.hasAlpha ? 4 : 3;
  picture.stride = (ptrdiff_t{picture.width} * picture.bytesPerPixel + 3) & ~ptrdiff_t{3};
  picture.bytes.resize(static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height));
  if (!decoder->decode(data, size, picture.bytes.data(), picture.stride)) return false;
  // Only the rows' padding is left for us to clear.
  const ptrdiff_t used = ptrdiff_t{picture.width} * picture.bytesPerPixel;
  if (used < picture.stride) {
    for (int y = 0; y < picture.height; ++y) {
      std::memset(picture.bytes.data() + picture.stride * y + used, 0, static_cast<size_t>(picture.stride - used));
    }
  }
  *out = std::move(picture);
  return true;
}
