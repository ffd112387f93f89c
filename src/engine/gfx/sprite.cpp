/*
 * Sprites live in one process-wide ObjectTable that InitSpriteTable creates; until then every
 * lookup answers nullptr and creation answers 0. Creation decodes a picture into straight colours,
 * then builds premultiplied pixels from the picture's own alpha or from a key colour, and
 * BuildRuns records each row's runs of visible pixels and the visible box for the raster code.
 * Both draws share PrepareDraw's clipping and suspend an open drawing pass around the raster call.
 * Collision is tested either on bounding boxes or on the alpha of the premultiplied pixels.
 */
#include "engine/gfx/sprite.h"

#include <algorithm>
#include <optional>

#include "base/object_table.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/sprite_raster.h"

namespace {

struct SpriteObject {
  SpriteInfo info;
};

struct SpriteState {
  std::optional<ObjectTable<SpriteObject>> table;
  // Key colour for sprites created later; it stays 0 until SetSpriteKeyColor(-1, ...).
  int defaultKeyColour = 0;
};

SpriteState& State() {
  static SpriteState state;
  return state;
}

SpriteObject* Find(intptr_t sprite) {
  SpriteState& s = State();
  // The range check comes before narrowing to int, so a large handle cannot wrap onto a valid id.
  if (!s.table || sprite < INT32_MIN || sprite > INT32_MAX) return nullptr;
  return s.table->Find(static_cast<int>(sprite));
}

void FreeSprite(intptr_t sprite) {
  SpriteState& s = State();
  if (!s.table) return;
  // No range check here: the callers in this file pass ids that Create handed out.
  s.table->Free(static_cast<int>(sprite));
}

// Splits each row into maximal runs of non-zero-alpha pixels that are all opaque or all
// translucent; runs of row y are runs[rowRunStart[y]] up to runs[rowRunStart[y + 1]]. It also
// finds the half-open box of visible pixels.
void BuildRuns(SpritePixels& p) {
  p.runs.clear();
  // height + 1 entries, so the last row's end is stored at rowRunStart[height].
  p.rowRunStart.assign(static_cast<size_t>(p.height) + 1, 0);
  p.anyTranslucent = false;
  // The box starts inverted (left = width, right = 0) so the first run sets it.
  p.visibleLeft = p.width;
  p.visibleTop = p.height;
  p.visibleRight = p.visibleBottom = 0;
  for (int y = 0; y < p.height; ++y) {
    p.rowRunStart[y] = static_cast<uint32_t>(p.runs.size());
    const uint32_t* row = p.premultiplied.data() + static_cast<size_t>(y) * p.width;
    int x = 0;
    while (x < p.width) {
      uint32_t alpha = row[x] >> 24;
      if (alpha == 0) {
        ++x;
        continue;
      }
      bool opaque = alpha == 255;
      int start = x;
      while (x < p.width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) ++x;
      if (!opaque) p.anyTranslucent = true;
      p.runs.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start), opaque});
      p.visibleLeft = std::min(p.visibleLeft, start);
      p.visibleRight = std::max(p.visibleRight, x);
      p.visibleTop = std::min(p.visibleTop, y);
      // Rows are scanned top down, so the last row holding a run sets the bottom.
      p.visibleBottom = y + 1;
    }
  }
  p.rowRunStart[p.height] = static_cast<uint32_t>(p.runs.size());
  // No visible pixel leaves left >= right; the box then collapses to all zeros.
  if (p.visibleLeft >= p.visibleRight) p.visibleLeft = p.visibleRight = p.visibleTop = p.visibleBottom = 0;
}

// Every pixel becomes transparent (matches the key colour) or opaque; an earlier key's pixels
// become opaque again since the colours are kept apart.
void ApplyKeyColour(SpritePixels& p, int colour) {
  if (p.keyColour == colour) return;
  // The key is compared in the layout the colours are stored in, which SwapRedBlue converts the
  // argument to.
  uint32_t key = SwapRedBlue(static_cast<uint32_t>(colour));
  for (size_t i = 0; i < p.colours.size(); ++i) {
    // Keyed pixels become 0 and all others opaque; colours itself is untouched, so a later key can
    // restore earlier keyed pixels.
    p.premultiplied[i] = p.colours[i] == key ? 0u : (0xFF000000u | p.colours[i]);
  }
  p.keyColour = colour;
  // Keying replaces any alpha the picture had.
  p.ownAlpha = false;
  BuildRuns(p);
}

// Decodes into the sprite's colours; alpha goes to `alpha` when the picture has it.
bool DecodeSpritePicture(const uint8_t* data, size_t size, SpritePixels* p,
                         std::vector<uint8_t>* alpha) {
  // Bitmaps go through their own reader and never carry alpha.
  if (IsBitmapData(data, size)) {
    BitmapPicture bitmap;
    if (!ReadBitmapPicture(data, size, &bitmap)) return false;
    p->width = bitmap.width;
    p->height = bitmap.height;
    p->colours = std::move(bitmap.pixels);
    alpha->clear();
    return true;
  }
  DecodedPicture picture;
  if (!DecodeWithDecoders(data, size, &picture)) return false;
  p->width = picture.width;
  p->height = picture.height;
  p->colours.resize(static_cast<size_t>(picture.width) * picture.height);
  // alpha stays empty for pictures without alpha; SpriteFromMemory uses that to drop
  // kSpriteOwnAlpha.
  alpha->assign(picture.hasAlpha ? p->colours.size() : 0, 0);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.Row(y);
    uint32_t* out = p->colours.data() + static_cast<size_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* px = row + x * picture.bytesPerPixel;
      // Decoded pixels arrive as B, G, R (and A at px[3]) bytes and are packed here into 0xRRGGBB.
      out[x] = uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
      if (picture.hasAlpha) (*alpha)[static_cast<size_t>(y) * picture.width + x] = px[3];
    }
  }
  return true;
}

RasterTarget BackBufferTarget() {
  return RasterTarget{PaintablePixels(), DisplayWidth(), DisplayHeight(), DisplayWidth()};
}

// Common head of both draws: the picture, or nullptr when nothing is to be drawn.
const SpritePixels* PrepareDraw(intptr_t sprite, int x, int y, RasterTarget* target) {
  SpriteObject* object = Find(sprite);
  if (object == nullptr) return nullptr;
  *target = BackBufferTarget();
  // No paintable pixels means there is no display to draw on.
  if (target->pixels == nullptr) return nullptr;
  const SpritePixels& p = *object->info.pixels;
  // 64-bit sums keep x + width from overflowing. Example: x = -10 with width 10 gives 0, so the
  // sprite lies wholly left of the target and is skipped.
  if (int64_t{x} + p.width <= 0 || int64_t{y} + p.height <= 0 || x >= target->width ||
      y >= target->height) {
    return nullptr;
  }
  return &p;
}

}  // namespace

void InitSpriteTable() {
  SpriteState& s = State();
  // emplace replaces any earlier table, so a second call drops the sprites it held.
  s.table.emplace(64);
}

void FreeAllSprites() {
  SpriteState& s = State();
  if (s.table) s.table->FreeAll();
}

intptr_t SpriteFromMemory(intptr_t number, const void* data, size_t size, int mode) {
  SpriteState& s = State();
  // Number -1 asks for a handle; 0 up to kFirstObjectHandle - 1 names a slot.
  if (!s.table || number < -1 || number >= kFirstObjectHandle) return 0;
  int id = 0;
  // The slot is taken before decoding, so each later failure must free it again.
  SpriteObject* object = s.table->Create(static_cast<int>(number), &id);
  if (object == nullptr) return 0;
  auto pixels = std::make_shared<SpritePixels>();
  std::vector<uint8_t> alpha;
  bool ok = data != nullptr && DecodeSpritePicture(static_cast<const uint8_t*>(data), size,
                                                   pixels.get(), &alpha);
  // No display means no device to hold the picture; bit 8 needs bit 4.
  if (!ok || !ScreenOpen() ||
      ((mode & kSpriteOwnAlpha) != 0 && (mode & kSpriteTransformable) == 0)) {
    FreeSprite(id);
    return 0;
  }
  int effectiveMode = mode;
  // Own alpha asked for on a picture without alpha falls back to the key colour; info.mode still
  // keeps the bits the caller passed.
  if (alpha.empty()) effectiveMode &= ~kSpriteOwnAlpha;
  pixels->premultiplied.resize(pixels->colours.size());
  if ((effectiveMode & kSpriteOwnAlpha) != 0) {
    for (size_t i = 0; i < pixels->colours.size(); ++i) {
      pixels->premultiplied[i] = Premultiply(pixels->colours[i], alpha[i]);
    }
    pixels->ownAlpha = true;
    BuildRuns(*pixels);
  } else {
    ApplyKeyColour(*pixels, s.defaultKeyColour);
  }
  object->info.pixels = std::move(pixels);
  object->info.mode = mode;
  // A numbered sprite answers 1 rather than its slot; a handle answers itself.
  return id >= kFirstObjectHandle ? id : 1;
}

intptr_t SpriteFromMemoryPlain(intptr_t number, const void* data, size_t size) {
  return SpriteFromMemory(number, data, size, 0);
}

void SetSpriteKeyColor(intptr_t sprite, int colour) {
  colour &= 0xFFFFFF;
  // Sprite -1 only changes the default; existing sprites keep their key.
  if (sprite == -1) {
    State().defaultKeyColour = colour;
    return;
  }
  if (SpriteObject* object = Find(sprite)) ApplyKeyColour(*object->info.pixels, colour);
}

void DrawSprite(intptr_t sprite, int x, int y) {
  RasterTarget target;
  const SpritePixels* p = PrepareDraw(sprite, x, y, &target);
  if (p == nullptr) return;
  // An open drawing pass is suspended around the direct pixel write and resumed afterwards; with
  // none open nothing is suspended.
  bool pass = DrawingPassOpen();
  if (pass) SuspendDrawingPass();
  // The copy ignores alpha, so key pixels show in their own colour.
  CopyPictureOpaque(target, *p, x, y);
  if (pass) ResumeDrawingPass();
}

void DrawSpriteKeyed(intptr_t sprite, int x, int y) {
  RasterTarget target;
  const SpritePixels* p = PrepareDraw(sprite, x, y, &target);
  if (p == nullptr) return;
  bool pass = DrawingPassOpen();
  if (pass) SuspendDrawingPass();
  BlendPicture(target, *p, x, y, 255);
  if (pass) ResumeDrawingPass();
}

int SpritesOverlap(intptr_t sprite1, int x1, int y1, intptr_t sprite2, int x2, int y2) {
  SpriteObject* a = Find(sprite1);
  SpriteObject* b = Find(sprite2);
  if (a == nullptr || b == nullptr) return 0;
  int64_t w1 = a->info.pixels->width, h1 = a->info.pixels->height;
  int64_t w2 = b->info.pixels->width, h2 = b->info.pixels->height;
  // Half-open boxes: x1 = 0, width 10 and x2 = 10 only share an edge and do not overlap.
  return (x2 < x1 + w1 && x1 < x2 + w2 && y1 < y2 + h2 && y2 < y1 + h1) ? 1 : 0;
}

int SpritesTouch(intptr_t sprite1, int x1, int y1, intptr_t sprite2, int x2, int y2) {
  SpriteObject* a = Find(sprite1);
  SpriteObject* b = Find(sprite2);
  if (a == nullptr || b == nullptr) return 0;
  const SpritePixels& p1 = *a->info.pixels;
  const SpritePixels& p2 = *b->info.pixels;
  int64_t left = std::max<int64_t>(x1, x2);
  int64_t top = std::max<int64_t>(y1, y2);
  // The intersection of both boxes; when it is empty, right <= left or bottom <= top and the loops
  // do not run.
  int64_t right = std::min<int64_t>(int64_t{x1} + p1.width, int64_t{x2} + p2.width);
  int64_t bottom = std::min<int64_t>(int64_t{y1} + p1.height, int64_t{y2} + p2.height);
  const uint32_t* pixels1 = p1.premultiplied.data();
  const uint32_t* pixels2 = p2.premultiplied.data();
  for (int64_t y = top; y < bottom; ++y) {
    // row1 + x indexes pixel (x - x1, y - y1). Example: width 8, x1 = 3, y1 = 5, at (4, 6): row1 =
    // 8 - 3 = 5, plus 4 gives 9, which is pixel (1, 1).
    int64_t row1 = (y - y1) * p1.width - x1;
    int64_t row2 = (y - y2) * p2.width - x2;
    for (int64_t x = left; x < right; ++x) {
      // Key pixels (and fully transparent own-alpha pixels) are the transparent ones.
      if ((pixels1[row1 + x] >> 24) != 0 && (pixels2[row2 + x] >> 24) != 0) return 1;
    }
  }
  return 0;
}

const SpriteInfo* FindSprite(intptr_t sprite) {
  SpriteObject* object = Find(sprite);
  return object ? &object->info : nullptr;
}

int SpriteWidth(intptr_t sprite) {
  SpriteObject* object = Find(sprite);
  // 0 for a sprite that does not exist.
  return object ? object->info.pixels->width : 0;
}

int SpriteHeight(intptr_t sprite) {
  SpriteObject* object = Find(sprite);
  return object ? object->info.pixels->height : 0;
}
