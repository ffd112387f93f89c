#include "engine/gfx/sprite3d.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/object_table.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_raster.h"

namespace {

struct Sprite3DObject {
  std::shared_ptr<SpritePixels> pixels;   // shared with the source sprite
  QuadCorner baseCorners[4] = {};          // top-left, top-right, bottom-left, bottom-right
  int width = 0;
  int height = 0;
  int sourceWidth = 0;
  int sourceHeight = 0;
  float angle = 0;
  bool cornersValid = false;
};

struct Sprite3DState {
  std::optional<ObjectTable<Sprite3DObject>> table;
  int smoothing = 0;
  RasterScratch rasterBuffers;   // reused by every turned or scaled draw
};

Sprite3DState& State() {
  static Sprite3DState state;
  return state;
}

Sprite3DObject* Find(intptr_t sprite3d) {
  Sprite3DState& s = State();
  if (!s.table || sprite3d < INT32_MIN || sprite3d > INT32_MAX) return nullptr;
  return s.table->Find(static_cast<int>(sprite3d));
}

void ComputeBaseCorners(Sprite3DObject& o) {
  const float w = static_cast<float>(o.width);
  const float h = static_cast<float>(o.height);
  QuadCorner* c = o.baseCorners;
  c[0] = {-0.5f, -0.5f};
  c[1] = {w - 0.5f, -0.5f};
  c[2] = {-0.5f, h - 0.5f};
  c[3] = {w - 0.5f, h - 0.5f};
  if (o.angle != 0) {
    // The double-precision library functions, rounded once to float (cosf may differ).
    const float co = static_cast<float>(std::cos(static_cast<double>(o.angle)));
    const float si = static_cast<float>(std::sin(static_cast<double>(o.angle)));
    const float cx = (c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f;
    const float cy = (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f;
    for (int i = 0; i < 4; ++i) {
      const float px = c[i].x - cx;
      const float py = c[i].y - cy;
      c[i] = {cx + co * px - si * py, cy + si * px + co * py};
    }
  }
  o.cornersValid = true;
}

}  // namespace

int InitSprite3D() {
  Sprite3DState& s = State();
  // A second call keeps the transformed sprites that exist (one table per process).
  if (!s.table) s.table.emplace(64);
  return 1;
}

intptr_t MakeSprite3D(intptr_t number, intptr_t sprite) {
  Sprite3DState& s = State();
  if (!s.table || number < -1 || number >= kFirstObjectHandle) return 0;
  int id = 0;
  Sprite3DObject* object = s.table->Create(static_cast<int>(number), &id);
  if (object == nullptr) return 0;
  const SpriteInfo* source = FindSprite(sprite);
  if (source == nullptr || (source->mode & kSpriteTransformable) == 0) {
    s.table->Free(id);
    return 0;
  }
  object->pixels = source->pixels;
  object->width = object->sourceWidth = source->pixels->width;
  object->height = object->sourceHeight = source->pixels->height;
  object->angle = 0;
  object->cornersValid = false;
  return id >= kFirstObjectHandle ? id : 1;
}

void SetSprite3DSmoothing(int smooth) { State().smoothing = smooth != 0 ? 1 : 0; }

void SetSprite3DSize(intptr_t sprite3d, int width, int height) {
  if (Sprite3DObject* o = Find(sprite3d)) {
    o->width = width;
    o->height = height;
    o->cornersValid = false;
  }
}

void SetSprite3DAngle(intptr_t sprite3d, int degrees, int relative) {
  Sprite3DObject* o = Find(sprite3d);
  if (o == nullptr) return;
  o->cornersValid = false;
  const long double pi = std::acos(-1.0L);
  long double radians = pi * degrees * 2 / 360;
  if (relative != 0) radians += o->angle;
  // Kept as a 32-bit float and never reduced to one turn.
  o->angle = static_cast<float>(radians);
}

// A batch changes no pixel: transformed sprites draw the same inside and outside one. Begin3D
// still answers whether there is a display to draw on.
int Begin3D() { return ScreenOpen() ? 1 : 0; }

// Nothing waits for a batch's end: each transformed draw is in the back buffer when it returns.
void End3D() {}

void DrawSprite3D(intptr_t sprite3d, int x, int y, int alpha) {
  Sprite3DObject* o = Find(sprite3d);
  if (o == nullptr) return;
  Sprite3DState& s = State();
  RasterTarget target{PaintablePixels(), DisplayWidth(), DisplayHeight(), DisplayWidth(),
                      &s.rasterBuffers};
  if (target.pixels == nullptr) return;
  if (!o->cornersValid) ComputeBaseCorners(*o);
  const uint32_t a = static_cast<uint32_t>(alpha) & 0xFF;
  bool pass = DrawingPassOpen();
  if (pass) SuspendDrawingPass();
  if (o->angle == 0 && o->width == o->sourceWidth && o->height == o->sourceHeight) {
    // The unscaled, unturned quad maps every pixel centre onto its own texel centre.
    BlendPicture(target, *o->pixels, x, y, a);
  } else {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    QuadCorner corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {o->baseCorners[i].x + fx, o->baseCorners[i].y + fy};
    DrawPictureQuad(target, *o->pixels, corners, a, s.smoothing != 0);
  }
  if (pass) ResumeDrawingPass();
}

void DrawSprite3DOpaque(intptr_t sprite3d, int x, int y) { DrawSprite3D(sprite3d, x, y, 255); }

void FreeAllSprite3D() {
  Sprite3DState& s = State();
  if (s.table) s.table->FreeAll();
}

float Sprite3DAngle(intptr_t sprite3d) {
  Sprite3DObject* o = Find(sprite3d);
  return o ? o->angle : 0.0f;
}
