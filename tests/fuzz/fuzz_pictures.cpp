// The picture decoders (PNG, JPEG, bitmap, icon) on any bytes, through the paths the engine
// takes them: decoder registry, bitmap reader, image table, and sprites that are then drawn
// plain, keyed and as turned, scaled quads. No crash and no read outside the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx/display.h"
#include "engine/gfx/image.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"

namespace {

bool StartOnce() {
  static bool ready = [] {
    RegisterPngDecoder();
    RegisterJpegDecoder();
    InitImageLibrary();
    InitSprite3D();
    return InitSprite() == 1 && OpenScreen(96, 64, 32, "fuzz") == 1;
  }();
  return ready;
}

uint32_t Sum(const uint8_t* bytes, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = sum * 31 + bytes[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool display = StartOnce();
  // An exact copy, so that the sanitizer sees any read past the end.
  std::vector<uint8_t> bytes(data, data + size);
  const uint8_t* input = bytes.empty() ? nullptr : bytes.data();
  volatile uint32_t sink = 0;

  DecodedPicture picture;
  if (DecodeWithDecoders(input, size, &picture)) sink = sink + Sum(picture.bytes.data(), picture.bytes.size());
  BitmapPicture bitmap;
  if (ReadBitmapPicture(input, size, &bitmap)) sink = sink + bitmap.pixels.size();

  intptr_t image = ImageFromMemory(-1, input, size);
  if (image != 0) sink = sink + ImageWidth(image);
  FreeAllImages();

  if (display) {
    uint8_t control = size > 0 ? data[size - 1] : 0;
    intptr_t sprite = SpriteFromMemory(-1, input, size, (control & 1) ? 12 : 0);
    if (sprite != 0) {
      DrawSprite(sprite, -3, -2);
      DrawSpriteKeyed(sprite, 90, 60);
      intptr_t turned = MakeSprite3D(-1, sprite);
      if (turned != 0) {
        SetSprite3DSize(turned, (control >> 1) % 70 - 5, (control >> 3) % 50 + 1);
        SetSprite3DAngle(turned, control * 7, 0);
        SetSprite3DSmoothing(control & 2);
        Begin3D();
        DrawSprite3D(turned, (control % 120) - 30, (control % 90) - 20, control);
        End3D();
      }
      sink = sink + SpritesTouch(sprite, 0, 0, sprite, 1, 1);
    }
    FreeAllSprite3D();
    FreeAllSprites();
  }
  (void)sink;
  return 0;
}
