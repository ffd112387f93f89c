/*
 * Builds, once and in one shared static Scene, every picture the benchmark frames draw: pixels
 * come from small shading functions, are encoded to PNG in memory with libpng, and are loaded
 * through the engine's sprite, image and 3D sprite calls. PrepareEngineScenes must run before any
 * draw function, since those only read the handles stored in TheScene, which are 0 until then. The
 * floor, menu and play frames, both explosion paths and the collision tests then draw or test
 * against these handles. ShotAt, EnemyAt and ExplosionAt derive all positions from the frame
 * number, so the same frame gives the same layout in every function that uses them.
 */
#include "engine_scenes.h"

#include <pixman.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Hull returns this for pixels outside its ellipse, and its RGB is the one handed to
// SetSpriteKeyColor.
constexpr uint32_t kKey = 0xFFFF00FF;   // 0xAARRGGBB magenta

void Append(png_structp png, png_bytep data, size_t length) {
  // libpng calls this for each chunk of output; the io pointer is the Bytes that EncodePng passed
  // to png_set_write_fn.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Pixels are 0xAARRGGBB; alpha false writes an RGB picture.
Bytes EncodePng(int width, int height, const std::vector<uint32_t>& pixels, bool alpha) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, and the picture then comes out as an empty result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  // The lowest compression keeps the one-time encoding quick; PNG is lossless, so the pixels come
  // back the same.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Bytes row;
  for (int y = 0; y < height; ++y) {
    row.clear();
    for (int x = 0; x < width; ++x) {
      // The size_t index keeps width times height from overflowing int; each pixel is split into
      // R, G, B and, with alpha, A bytes.
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row.push_back((p >> 16) & 0xFF);
      row.push_back((p >> 8) & 0xFF);
      row.push_back(p & 0xFF);
      if (alpha) row.push_back(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A fixed integer mixer, so the star field comes out the same on every run.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352D;
  x ^= x >> 15;
  x *= 0x846CA68B;
  return x ^ (x >> 16);
}

uint32_t Argb(int a, int r, int g, int b) {
  // Clamping lets the shading go past the range: Argb(255, 300, -5, 0) gives 0xFFFF0000.
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A picture from a function of (x, y) -> 0xAARRGGBB.
template <typename Shade>
std::vector<uint32_t> Paint(int width, int height, Shade shade) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = shade(x, y);
  }
  return pixels;
}

// Soft-edged disc: alpha falls off over the outer quarter of the radius.
uint32_t Glow(int x, int y, int width, int height, int r, int g, int b) {
  // Maps pixel centres to -1..1, so d is 1 at the disc's edge; at d = 0.875 alpha is (0.125 /
  // 0.25) * 255 = 127, and red and green darken as d grows.
  double dx = (x + 0.5) / width * 2 - 1, dy = (y + 0.5) / height * 2 - 1;
  double d = std::sqrt(dx * dx + dy * dy);
  int alpha = d >= 1 ? 0 : d < 0.75 ? 255 : static_cast<int>((1 - d) / 0.25 * 255);
  return Argb(alpha, r - static_cast<int>(d * 80), g - static_cast<int>(d * 120), b);
}

// A keyed (magenta background) hull: an ellipse with panel lines.
uint32_t Hull(int x, int y, int width, int height, int tint) {
  double dx = (x + 0.5) / width * 2 - 1, dy = (y + 0.5) / height * 2 - 1;
  // Outside the ellipse stays key colour, so these pictures rely on keyed drawing for their shape.
  if (dx * dx + dy * dy > 1) return kKey;
  int shade = 120 + static_cast<int>(100 * (1 - std::fabs(dx)));
  // Every ninth row and the three middle columns are 60 darker, the panel lines.
  if ((y % 9) == 0 || std::abs(x - width / 2) < 2) shade -= 60;
  // Green drops by tint and blue is tint; for tint 200, green falls below 0 and Argb clamps it.
  return Argb(255, shade, shade - tint, tint);
}

// Engine handles kept as intptr_t; 0 means not made yet, and ready marks that PrepareEngineScenes
// has run.
struct Scene {
  bool ready = false;
  intptr_t backdropSprite = 0;
  intptr_t backdropImages[2] = {0, 0};
  intptr_t font = 0;
  intptr_t title = 0, button = 0, cursor = 0;
  intptr_t glyphs[26] = {};
  intptr_t enemies[4] = {};
  intptr_t ship = 0, shotHitBox = 0;
  intptr_t shotUp = 0, shotDown = 0, explosion = 0, spark = 0;
  intptr_t explosionSprite = 0;   // the source of `explosion`
  intptr_t items[6] = {};
  intptr_t hitPointBar = 0, gaugeFrame = 0, shieldBar = 0, scorePanel = 0;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

intptr_t MakeSprite(int width, int height, const std::vector<uint32_t>& pixels, bool alpha, int mode) {
  Bytes png = EncodePng(width, height, pixels, alpha);
  intptr_t sprite = SpriteFromMemory(-1, png.data(), png.size(), mode);
  // Aborting means no benchmark ever measures draws with a 0 handle.
  if (sprite == 0) std::abort();
  return sprite;
}

// A transformable picture with its own alpha, as the game makes all translucent things.
intptr_t Make3D(int width, int height, const std::vector<uint32_t>& pixels) {
  intptr_t transformed = MakeSprite3D(-1, MakeSprite(width, height, pixels, true, 12));
  if (transformed == 0) std::abort();
  return transformed;
}

// The shot positions of a frame (x, y), and the enemies' corners.
struct Placed {
  int x, y;
};
// Shots spread over x 30..989 and y 40..739, moving 1 and 2 pixels per frame: shot 1 at frame 0
// sits at (67, 93).
Placed ShotAt(int i, int frame) { return {30 + (i * 37 + frame) % 960, 40 + (i * 53 + 2 * frame) % 700}; }
// Enemies stand 82 pixels apart in four height bands, rocking 0..19 pixels: enemy 11 at frame 0 is
// at (922, 180).
Placed EnemyAt(int i, int frame) { return {20 + 82 * i + (frame % 20), 60 + 40 * (i % 4)}; }

}  // namespace

void PrepareEngineScenes() {
  Scene& s = TheScene();
  // ready is set before any work, so a second call returns at once.
  if (s.ready) return;
  s.ready = true;
  // The game's own benchmark may have started the engine already; share its display.
  if (!EngineReady() && InitSprite() != 1) std::abort();
  if (!ScreenOpen() && OpenScreen(1024, 768, 32, "bench") != 1) std::abort();
  InitSprite3D();
  InitDrawing();
  InitImageLibrary();
  InitFontLibrary();
  RegisterPngDecoder();
  RegisterJpegDecoder();
  // Magenta as RGB, the same colour as kKey.
  SetSpriteKeyColor(-1, 0xFF00FF);

  for (int k = 0; k < 2; ++k) {
    std::vector<uint32_t> sky = Paint(1024, 768, [k](int x, int y) {
      uint32_t h = Hash(static_cast<uint32_t>(y * 1024 + x + k * 7919));
      // A star where the hash's low ten bits are zero, about one pixel in 1024, with brightness
      // 200 to 255.
      int star = (h & 0x3FF) == 0 ? 200 + static_cast<int>((h >> 10) & 55) : 0;
      return Argb(255, 10 + y / 40 + star, 8 + x / 80 + star, 30 + k * 20 + star);
    });
    // alpha false gives an opaque RGB picture; the same PNG makes both images and, for k = 0, the
    // plain sprite of the floor frame.
    Bytes png = EncodePng(1024, 768, sky, false);
    s.backdropImages[k] = ImageFromMemory(-1, png.data(), png.size());
    if (k == 0) s.backdropSprite = SpriteFromMemoryPlain(-1, png.data(), png.size());
  }
  s.font = LoadFontFace(-1, "Arial", 20);

  s.title = Make3D(512, 160, Paint(512, 160, [](int x, int y) {
    int edge = std::min(std::min(x, 511 - x), std::min(y, 159 - y));
    // Alpha rises over the outer 16 pixels: a pixel 5 from the edge gets 80.
    int alpha = edge >= 16 ? 255 : edge * 16;
    return Argb(alpha, 200 + x % 50, 120 + y / 4, 40);
  }));
  s.button = Make3D(256, 80, Paint(256, 80, [](int x, int y) {
    int edge = std::min(std::min(x, 255 - x), std::min(y, 79 - y));
    int alpha = edge < 3 ? 255 : 160;
    return Argb(alpha, 40, 80 + y, 160 + x / 4);
  }));
  s.cursor = Make3D(32, 32, Paint(32, 32, [](int x, int y) {
    // A white triangle in the top-left corner, transparent elsewhere.
    return x + y < 28 && x < 20 && y < 20 ? Argb(255, 255, 255, 255) : Argb(0, 0, 0, 0);
  }));
  for (int g = 0; g < 26; ++g) {
    s.glyphs[g] = Make3D(32, 32, Paint(32, 32, [g](int x, int y) {
      // A letter-like stroke pattern with soft edges, about a third covered.
      bool stroke = (x >= 6 && x < 11) || (y >= 4 + g % 8 && y < 9 + g % 8) ||
                    (std::abs(x - y + g % 5) < 3 && x > 8 && x < 26);
      bool rim = (x == 5 || x == 11) && y > 3 && y < 28;
      // The top three and bottom three rows are transparent; rim columns at 110 give the soft
      // edge.
      int alpha = y < 3 || y > 28 ? 0 : stroke ? 255 : rim ? 110 : 0;
      return Argb(alpha, 250, 230, 120);
    }));
  }
  for (int e = 0; e < 4; ++e) {
    // Four keyed, opaque enemies, tinted 0, 40, 80 and 120.
    s.enemies[e] = MakeSprite(50, 75, Paint(50, 75, [e](int x, int y) { return Hull(x, y, 50, 75, 40 * e); }),
                              false, 0);
  }
  s.ship = MakeSprite(50, 75, Paint(50, 75, [](int x, int y) { return Hull(x, y, 50, 75, 200); }), false, 0);
  // An 8 x 8 opaque box used only by the collision tests, placed 4 pixels into each 16 x 16 shot.
  s.shotHitBox = MakeSprite(8, 8, std::vector<uint32_t>(64, Argb(255, 255, 255, 255)), false, 0);
  auto shot = Paint(16, 16, [](int x, int y) { return Glow(x, y, 16, 16, 255, 255, 120); });
  s.shotUp = Make3D(16, 16, shot);
  s.shotDown = Make3D(16, 16, shot);
  // Both shots share one picture; the second is turned 180 degrees.
  SetSprite3DAngle(s.shotDown, 180, 0);
  s.explosionSprite = MakeSprite(96, 96, Paint(96, 96, [](int x, int y) { return Glow(x, y, 96, 96, 255, 200, 60); }),
                                 true, 12);
  // explosionSprite is kept because DrawExplosionsPixman reads its pixels directly.
  s.explosion = MakeSprite3D(-1, s.explosionSprite);
  s.spark = Make3D(32, 32, Paint(32, 32, [](int x, int y) {
    return std::abs(x - 16) < 3 || std::abs(y - 16) < 2 ? Glow(x, y, 32, 32, 255, 255, 255) : Argb(0, 0, 0, 0);
  }));
  for (int i = 0; i < 6; ++i) {
    s.items[i] = Make3D(64, 64, Paint(64, 64, [i](int x, int y) { return Glow(x, y, 64, 64, 60 + 30 * i, 220, 255); }));
  }
  auto panel = [](int width, int height, int r, int g, int b) {
    // Captures by value, since the inner lambda runs inside Paint after the call begins; 4-pixel
    // opaque rim, 170 inside.
    return Make3D(width, height, Paint(width, height, [=](int x, int y) {
      int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
      return Argb(edge < 4 ? 255 : 170, r, g + y % 16, b);
    }));
  };
  s.hitPointBar = panel(256, 80, 200, 30, 30);
  s.gaugeFrame = panel(256, 128, 90, 90, 110);
  s.shieldBar = panel(256, 48, 30, 60, 220);
  s.scorePanel = panel(256, 64, 40, 40, 60);
}

void DrawFloorFrame(int) {
  ClearFrame(0);
  DrawSprite(TheScene().backdropSprite, 0, 0);
}

void DrawMenuFrame(int frame) {
  Scene& s = TheScene();
  ClearFrame(0);
  // Two backdrops 768 high, at scroll and scroll - 768, cover the screen: frame 800 puts them at
  // 32 and -736.
  int scroll = frame % 768;
  // 2D drawing happens only when BeginDrawing succeeds; the 3D pass after it runs either way.
  if (BeginDrawing(ScreenDrawTarget())) {
    DrawImageAt(ImageHandle(s.backdropImages[0]), 0, scroll);
    DrawImageAt(ImageHandle(s.backdropImages[1]), 0, scroll - 768);
    SetDrawMode(kDrawTransparentText);
    SetDrawFont(FontHandle(s.font));
    const std::string credits = "Programmierung, Grafik und Musik: Varnex-Team";
    // Centred on x = 512, half the 1024-pixel width.
    DrawTextAt(512 - TextPixelWidth(credits) / 2, 740, credits, 0x646464);
    EndDrawing();
  }
  Begin3D();
  DrawSprite3DOpaque(s.title, 256, 40);
  for (int i = 0; i < 4; ++i) {
    DrawSprite3D(s.button, 384, 250 + 100 * i, 220);
    // The label on the button: ten glyphs.
    for (int g = 0; g < 10; ++g) DrawSprite3D(s.glyphs[(i * 7 + g) % 26], 400 + 22 * g, 274 + 100 * i, 250);
  }
  DrawSprite3DOpaque(s.cursor, 500 + frame % 200, 300);
  End3D();
}

namespace {

struct Explosion {
  int size, angle, x, y, alpha;
};

// The explosions of a frame: growing, turning and fading, each at its own stage.
Explosion ExplosionAt(int i, int frame) {
  // age repeats every 96 frames, each explosion 7 frames apart: i = 0 at frame 10 gives size 58,
  // angle 50, position (31, 121) and alpha 235.
  int age = (frame + 7 * i) % 96;
  int size = 48 + age;
  return {size, 5 * age + 40 * i, 60 + 31 * i - size / 2, 150 + (i * 71) % 450 - size / 2, 255 - 2 * age};
}

}  // namespace

void DrawExplosionsEngine(int frame) {
  Scene& s = TheScene();
  Begin3D();
  for (int i = 0; i < 30; ++i) {
    Explosion e = ExplosionAt(i, frame);
    // One 3D sprite serves all 30, so size and angle must be set before each draw.
    SetSprite3DSize(s.explosion, e.size, e.size);
    SetSprite3DAngle(s.explosion, e.angle, 0);
    DrawSprite3D(s.explosion, e.x, e.y, e.alpha);
  }
  End3D();
}

// The same quads composed by pixman directly: nearest filter, affine transform, solid mask.
void DrawExplosionsPixman(int frame) {
  Scene& s = TheScene();
  const SpritePixels& picture = *FindSprite(s.explosionSprite)->pixels;
  // Wraps the back buffer in place, 4 bytes per pixel, so the composite lands in the frame itself.
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, DisplayWidth(), DisplayHeight(),
                                                    BackBufferPixels(), DisplayWidth() * 4);
  pixman_image_t* source = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, picture.width, picture.height,
      const_cast<uint32_t*>(picture.premultiplied.data()), picture.width * 4);
  pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (int i = 0; i < 30; ++i) {
    Explosion e = ExplosionAt(i, frame);
    // Corners as the engine computes them, then the map from target to picture coordinates.
    float angle = static_cast<float>(std::acos(-1.0L) * e.angle * 2 / 360);
    float co = static_cast<float>(std::cos(angle)), si = static_cast<float>(std::sin(angle));
    // c is the quad's centre; corner turns a point about it and shifts by e.x, e.y, and the -0.5
    // and size - 0.5 points are the outer pixel edges.
    float c = (e.size - 1) * 0.5f;
    auto corner = [&](float px, float py, double* x, double* y) {
      *x = static_cast<float>(c + co * (px - c) - si * (py - c)) + static_cast<float>(e.x);
      *y = static_cast<float>(c + si * (px - c) + co * (py - c)) + static_cast<float>(e.y);
    };
    double tlx, tly, trx, try_, blx, bly;
    corner(-0.5f, -0.5f, &tlx, &tly);
    corner(e.size - 0.5f, -0.5f, &trx, &try_);
    corner(-0.5f, e.size - 0.5f, &blx, &bly);
    // a and b are the top and left edges in the target; det, their area, is size squared for a
    // pure turn and so never zero here.
    double ax = trx - tlx, ay = try_ - tly, bx = blx - tlx, by = bly - tly;
    double det = ax * by - ay * bx;
    double sw = picture.width, sh = picture.height;
    // The inverse of those edges, scaled to the picture, maps target positions to picture ones: at
    // angle 0 and size 96, dsdi is 1 and dsdj is 0.
    double dsdi = sw * by / det, dsdj = -sw * bx / det, dtdi = -sh * ay / det, dtdj = sh * ax / det;
    double s0 = sw * (-tlx * by + tly * bx) / det, t0 = sh * (tlx * ay - tly * ax) / det;
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = dsdi;
    f.m[0][1] = dsdj;
    // pixman applies the matrix at pixel centres, half a pixel in; subtracting half a step of each
    // row maps those centres as the corner formula does.
    f.m[0][2] = s0 - 0.5 * (dsdi + dsdj);
    f.m[1][0] = dtdi;
    f.m[1][1] = dtdj;
    f.m[1][2] = t0 - 0.5 * (dtdi + dtdj);
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &f);
    pixman_image_set_transform(source, &transform);
    // The solid mask carries only alpha, 0..255 scaled to 0..65535: 235 becomes 60395.
    pixman_color_t colour = {0, 0, 0, static_cast<uint16_t>(e.alpha * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
    // The fourth corner is tr + bl - tl; the box around all four bounds the composite, and passing
    // left, top as source origin keeps the matrix in target coordinates.
    int left = static_cast<int>(std::floor(std::min({tlx, trx, blx, trx + blx - tlx})));
    int top = static_cast<int>(std::floor(std::min({tly, try_, bly, try_ + bly - tly})));
    int right = static_cast<int>(std::ceil(std::max({tlx, trx, blx, trx + blx - tlx})));
    int bottom = static_cast<int>(std::ceil(std::max({tly, try_, bly, try_ + bly - tly})));
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, left, top, 0, 0, left, top,
                             right - left + 1, bottom - top + 1);
    // A new mask per explosion because alpha differs; the transform is replaced on the next pass.
    pixman_image_unref(mask);
  }
  pixman_image_unref(source);
  pixman_image_unref(target);
}

void DrawPlayFrame(int frame) {
  Scene& s = TheScene();
  ClearFrame(0);
  // Half the menu's scroll speed; both tiles use the first backdrop.
  int scroll = (frame / 2) % 768;
  if (BeginDrawing(ScreenDrawTarget())) {
    DrawImageAt(ImageHandle(s.backdropImages[0]), 0, scroll);
    DrawImageAt(ImageHandle(s.backdropImages[0]), 0, scroll - 768);
    SetDrawMode(kDrawTransparentText);
    SetDrawFont(FontHandle(s.font));
    DrawTextAt(10, 10, "60 fps", 0x00FAFA);
    // The enemies with their two gauges, inside the pass as the game draws them.
    for (int i = 0; i < 12; ++i) {
      Placed e = EnemyAt(i, frame);
      // Keyed draws, each with a green and a red gauge above, 2 pixels high.
      DrawSpriteKeyed(s.enemies[i % 4], e.x, e.y);
      FillBox(e.x - 5, e.y - 8, 40 + i, 2, 0x00FF00);
      FillBox(e.x - 5, e.y - 6, 30 + i, 2, 0xFF0000);
    }
    EndDrawing();
  }
  Begin3D();
  DrawSpriteKeyed(s.ship, 480 + frame % 40, 680);
  for (int i = 0; i < 150; ++i) {
    Placed p = ShotAt(i, frame);
    // Odd shots use shotUp, even ones shotDown.
    DrawSprite3DOpaque(i % 2 ? s.shotUp : s.shotDown, p.x, p.y);
  }
  for (int i = 0; i < 30; ++i) {
    // The same 30 explosions as DrawExplosionsEngine for this frame.
    Explosion e = ExplosionAt(i, frame);
    SetSprite3DSize(s.explosion, e.size, e.size);
    SetSprite3DAngle(s.explosion, e.angle, 0);
    DrawSprite3D(s.explosion, e.x, e.y, e.alpha);
  }
  for (int i = 0; i < 10; ++i) {
    SetSprite3DAngle(s.spark, 17 * (frame + i * 11), 0);
    // Alpha cycles from 255 down to 56 as each spark turns.
    DrawSprite3D(s.spark, 100 + 90 * i, 400 + (i * 37) % 200, 255 - (frame + 13 * i) % 200);
  }
  for (int i = 0; i < 6; ++i) DrawSprite3DOpaque(s.items[i], 120 + 150 * i, 100 + (frame + 40 * i) % 500);
  DrawSprite3D(s.gaugeFrame, 0, 640, 255);
  DrawSprite3D(s.hitPointBar, 0, 660, 255);
  DrawSprite3D(s.shieldBar, 0, 720, 255);
  DrawSprite3D(s.scorePanel, 768, 704, 255);
  // Eight glyphs that change every ten frames.
  for (int g = 0; g < 8; ++g) DrawSprite3D(s.glyphs[(frame / 10 + g) % 26], 790 + 22 * g, 720, 250);
  End3D();
}

int RunCollisionTests(int frame) {
  Scene& s = TheScene();
  int hits = 0;
  for (int i = 0; i < 12; ++i) {
    Placed e = EnemyAt(i, frame);
    for (int k = 0; k < 150; ++k) {
      Placed p = ShotAt(k, frame);
      // && runs the pixel test only where the rectangles overlap; the hit box sits 4 pixels into
      // each shot.
      if (SpritesOverlap(s.shotHitBox, p.x + 4, p.y + 4, s.enemies[i % 4], e.x, e.y) &&
          SpritesTouch(s.shotHitBox, p.x + 4, p.y + 4, s.enemies[i % 4], e.x, e.y)) {
        ++hits;
      }
    }
  }
  return hits;
}
