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

}  // namespace

void ResetImageDecoders() { State().decoders.clear(); }

void RegisterImageDecoder(const ImageDecoder& decoder) {
  for (const ImageDecoder& known : State().decoders) {
    if (std::strcmp(known.name, decoder.name) == 0) return;
  }
  State().decoders.push_back(decoder);
}

bool DecodeWithDecoders(const uint8_t* data, size_t size, DecodedPicture* out) {
  if (data == nullptr || size == 0 || out == nullptr) return false;
  for (const ImageDecoder& decoder : State().decoders) {
    int width = 0;
    int height = 0;
    int kind = decoder.recognise(data, size, &width, &height);
    if (kind == 0) continue;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        int64_t{width} * height > kMaxPicturePixels) {
      return false;
    }
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.hasAlpha = kind == 2;
    picture.bytesPerPixel = picture.hasAlpha ? 4 : 3;
    picture.stride = (ptrdiff_t{width} * picture.bytesPerPixel + 3) & ~ptrdiff_t{3};
    picture.bytes.assign(static_cast<size_t>(picture.stride) * static_cast<size_t>(height), 0);
    if (!decoder.decode(data, size, picture.bytes.data(), picture.stride)) return false;
    *out = std::move(picture);
    return true;
  }
  return false;
}
