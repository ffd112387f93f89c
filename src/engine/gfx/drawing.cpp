/*
 * Runs the 2D drawing pass over the back buffer. BeginDrawing checks that the screen target still
 * has the display's size, wraps the paintable pixels in a cairo image surface and resets mode and
 * font. The text, box and image calls then paint until EndDrawing tears the surface down. Texts go
 * through cairo with a font from font.cpp, while boxes and images write pixels directly, so cairo
 * is flushed before and marked dirty after direct writes. All state sits in one static
 * DrawingState, and the public calls do nothing while no pass is open.
 */
#include "engine/gfx/drawing.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/back_buffer.h"
#include "engine/gfx/font.h"
#include "engine/gfx/font_metrics.h"
#include "engine/gfx/image.h"
#include "engine/gfx/pixel_math.h"

// The running pass's cairo surface and context over the back buffer's pixels, rows width pixels
// apart; every field is empty outside a pass.
struct DrawContext {
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

namespace {

constexpr int kBackColour = 0xFFFFFF;

// pass says whether context is live; mode and font are reset by each BeginDrawing, and the setters
// ignore calls made while pass is false.
struct DrawingState {
  DrawTarget screenTarget;
  DrawContext context;
  bool pass = false;
  int mode = 0;
  const NativeFont* font = nullptr;   // none selected: the default font stands in
};

DrawingState& State() {
  static DrawingState state;
  return state;
}

uint32_t PixelColour(int colour) {
  return SwapRedBlue(static_cast<uint32_t>(colour));
}

const NativeFont* PassFont() {
  DrawingState& s = State();
  return s.font ? s.font : DefaultNativeFont();
}

// Callers hand in 64-bit sums such as x + w, so a box reaching past the int range is clipped
// rather than wrapped; e.g. -5 against a width of 640 gives 0.
int Clamp(int64_t value, int low, int high) {
  return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

// Fills (or inverts) the pixels of [left, right) x [top, bottom), clipped to the buffer.
void PaintRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel,
               bool invert) {
  DrawContext& c = State().context;
  int l = Clamp(left, 0, c.width), r = Clamp(right, 0, c.width);
  int t = Clamp(top, 0, c.height), b = Clamp(bottom, 0, c.height);
  if (l >= r || t >= b) return;
  for (int y = t; y < b; ++y) {
    uint32_t* row = c.pixels + static_cast<size_t>(y) * c.width;
    if (invert) {
      // XOR with 0xFFFFFF flips the three colour bytes and leaves the top byte untouched, so
      // inverting the same area twice restores it.
      for (int x = l; x < r; ++x) row[x] ^= 0x00FFFFFFu;
    } else {
      std::fill(row + l, row + r, pixel);
    }
  }
}

// cairo writes the unused top byte of the pixels it paints; the buffer keeps it 0.
void ClearTopBytes(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  DrawContext& c = State().context;
  int l = Clamp(left, 0, c.width), r = Clamp(right, 0, c.width);
  int t = Clamp(top, 0, c.height), b = Clamp(bottom, 0, c.height);
  for (int y = t; y < b; ++y) {
    uint32_t* row = c.pixels + static_cast<size_t>(y) * c.width;
    for (int x = l; x < r; ++x) row[x] &= 0x00FFFFFFu;
  }
}

// Sums each byte's whole-pixel advance, the same advances DrawText steps its pen by, so the
// measured width equals the drawn one.
int TextWidth(const NativeFont* font, const std::string& text) {
  int width = 0;
  for (char ch : text) {
    if (ch == 0) break;   // a text ends at its first zero byte
    width += font->advances[static_cast<uint8_t>(ch)];
  }
  return width;
}

int DrawText(int x, int y, const std::string& text, int colour) {
  DrawingState& s = State();
  const NativeFont* font = PassFont();
  if (font == nullptr) return x;
  // The glyph count stops at the first zero byte, as TextWidth does, so the glyph run and the
  // background box cover the same text.
  size_t length = std::min(text.size(), std::strlen(text.c_str()));
  if (length == 0) return x;
  int width = TextWidth(font, text);
  int height = font->ascent + font->descent;
  // Unless transparent-text mode is set, the text's cell is first filled with white (kBackColour),
  // then cairo draws the glyphs over it.
  if ((s.mode & kDrawTransparentText) == 0) {
    PaintRect(x, y, int64_t{x} + width, int64_t{y} + height, PixelColour(kBackColour), false);
  }
  std::vector<cairo_glyph_t> glyphs(length);
  double pen = x;
  // cairo places glyphs on their baseline, which lies ascent pixels below the cell's top at y.
  const double baseline = static_cast<double>(y) + font->ascent;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = static_cast<uint8_t>(text[i]);
    glyphs[i] = {font->glyphs[byte], pen, baseline};
    pen += font->advances[byte];
  }
  cairo_t* cr = s.context.cairo;
  auto c = static_cast<uint32_t>(colour);
  // Byte 0 is red, byte 1 green, byte 2 blue; e.g. 0x0000FF gives pure red.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  cairo_set_scaled_font(cr, font->scaled);
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(length));
  if (font->style & kFontUnderline) {
    int lineTop = y + font->ascent + font->underlineOffset;
    cairo_rectangle(cr, x, lineTop, width, font->lineThickness);
    cairo_fill(cr);
  }
  if (font->style & kFontStrikeOut) {
    int lineTop = y + font->ascent - font->strikeOffset;
    cairo_rectangle(cr, x, lineTop, width, font->lineThickness);
    cairo_fill(cr);
  }
  // Flushed so cairo's glyphs are in the pixels before ClearTopBytes masks them.
  cairo_surface_flush(s.context.surface);
  // Glyphs may reach a little beyond their cell (overhangs of italics, accents).
  int margin = font->pixelHeight;
  ClearTopBytes(int64_t{x} - margin, int64_t{y} - margin, int64_t{x} + width + margin,
                int64_t{y} + height + margin);
  return x + width;
}

// The picture scaled to w x h (positive) with pixman's smoothing filter.
std::vector<uint32_t> Stretch(const NativeImage& image, int w, int h, bool premultiplied) {
  // If either pixman image cannot be made, the result stays all zero, which is black.
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
  pixman_format_code_t format = premultiplied ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
  pixman_image_t* source = pixman_image_create_bits(
      format, image.width, image.height, const_cast<uint32_t*>(image.colours.data()), image.width * 4);
  pixman_image_t* target = pixman_image_create_bits(format, w, h, out.data(), w * 4);
  if (source != nullptr && target != nullptr) {
    pixman_transform_t transform;
    // The transform maps target to source, hence the source/target ratio: a 100-pixel-wide picture
    // drawn 50 wide gives 2.0, each target pixel covering two source columns.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(image.width) / w),
                                pixman_double_to_fixed(static_cast<double>(image.height) / h));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_GOOD, nullptr, 0);
    // Padding repeats the edge pixels, so the smoothing filter does not blend the borders with
    // pixels outside the picture.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, w, h);
  }
  if (source) pixman_image_unref(source);
  if (target) pixman_image_unref(target);
  // Only the non-icon path masks the top byte, so its output keeps the top byte at 0 like the rest
  // of the buffer.
  if (!premultiplied) {
    for (uint32_t& p : out) p &= 0x00FFFFFFu;
  }
  return out;
}

}  // namespace

void InitDrawing() {
  // Fonts are resolved at their first use; nothing has to exist before a pass.
  DefaultNativeFont();
}

// The size is refreshed at each call and BeginDrawing compares it with the display's, so a target
// handed out before the display changed size is refused.
DrawTarget* ScreenDrawTarget() {
  if (BackBufferPixels() == nullptr) return nullptr;
  DrawTarget& t = State().screenTarget;
  t.width = DisplayWidth();
  t.height = DisplayHeight();
  return &t;
}

DrawContext* BeginDrawing(DrawTarget* target) {
  // Any running pass is ended first, so a second BeginDrawing does not leave the earlier cairo
  // objects behind.
  EndDrawing();
  DrawingState& s = State();
  if (target == nullptr || target != &s.screenTarget) return nullptr;
  uint32_t* pixels = PaintablePixels();
  if (pixels == nullptr || DisplayWidth() != target->width || DisplayHeight() != target->height) {
    return nullptr;
  }
  DrawContext& c = s.context;
  c.pixels = pixels;
  c.width = target->width;
  c.height = target->height;
  // CAIRO_FORMAT_RGB24 with a stride of width * 4 fits the buffer's layout: 32-bit pixels with
  // rows exactly width pixels apart.
  c.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                  CAIRO_FORMAT_RGB24, c.width, c.height, c.width * 4);
  c.cairo = cairo_create(c.surface);
  if (cairo_status(c.cairo) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(c.cairo);
    cairo_surface_destroy(c.surface);
    c = DrawContext{};
    return nullptr;
  }
  s.pass = true;
  s.mode = 0;
  s.font = nullptr;
  return &c;
}

void EndDrawing() {
  DrawingState& s = State();
  if (!s.pass) return;
  cairo_destroy(s.context.cairo);
  // The surface is finished before it is destroyed, so cairo completes any pending drawing into
  // the pixels.
  cairo_surface_finish(s.context.surface);
  cairo_surface_destroy(s.context.surface);
  s.context = DrawContext{};
  s.pass = false;
  s.font = nullptr;
}

void SetDrawMode(int mode) {
  DrawingState& s = State();
  if (s.pass) s.mode = mode;
}

int DrawTextAt(int x, int y, const std::string& text, int colour) {
  if (!State().pass) return 0;
  return DrawText(x, y, text, colour & 0xFFFFFF);
}

int DrawTextPlain(int x, int y, const std::string& text) {
  if (!State().pass) return 0;
  return DrawText(x, y, text, 0);
}

int TextPixelWidth(const std::string& text) {
  if (!State().pass) return 0;
  const NativeFont* font = PassFont();
  return font ? TextWidth(font, text) : 0;
}

int TextPixelHeight(const std::string& text) {
  // Answers the font's full cell height, the same for every text with at least one byte before a
  // zero.
  if (!State().pass || text.empty() || text[0] == 0) return 0;
  const NativeFont* font = PassFont();
  return font ? font->ascent + font->descent : 0;
}

void SetDrawFont(intptr_t nativeFont) {
  DrawingState& s = State();
  if (!s.pass) return;
  // An unknown font leaves the current one, as selecting an invalid object does.
  if (nativeFont == -1) {
    s.font = DefaultNativeFont();
  } else if (const NativeFont* font = FindNativeFont(nativeFont)) {
    s.font = font;
  }
}

void FillBox(int x, int y, int w, int h, int colour) {
  DrawingState& s = State();
  if (!s.pass) return;
  uint32_t pixel = PixelColour(colour & 0xFFFFFF);
  // One pixel is set directly, whatever the mode.
  if ((w == 1 || w == -1) && (h == 1 || h == -1)) {
    // A size of -1 steps to the pixel before: w = -1, h = 1 at (10, 5) sets the pixel at (9, 5).
    int64_t px = w == -1 ? int64_t{x} - 1 : x;
    int64_t py = h == -1 ? int64_t{y} - 1 : y;
    PaintRect(px, py, px + 1, py + 1, pixel, false);
    return;
  }
  // Negative sizes reach left or up: x = 10, w = -4 gives left 6 and right 10, columns 6 to 9.
  int64_t left = std::min<int64_t>(x, int64_t{x} + w), right = std::max<int64_t>(x, int64_t{x} + w);
  int64_t top = std::min<int64_t>(y, int64_t{y} + h), bottom = std::max<int64_t>(y, int64_t{y} + h);
  if (left == right || top == bottom) return;
  bool invert = (s.mode & kDrawInvert) != 0;
  // Boxes two pixels or less across or high are filled whole; otherwise the side edges leave out
  // the corner rows, so each corner pixel is painted once and inversion does not flip it back.
  if ((s.mode & kDrawOutlineOnly) == 0 || right - left <= 2 || bottom - top <= 2) {
    PaintRect(left, top, right, bottom, pixel, invert);
    return;
  }
  PaintRect(left, top, right, top + 1, pixel, invert);
  PaintRect(left, bottom - 1, right, bottom, pixel, invert);
  PaintRect(left, top + 1, left + 1, bottom - 1, pixel, invert);
  PaintRect(right - 1, top + 1, right, bottom - 1, pixel, invert);
}

void DrawImageAt(intptr_t nativeImage, int x, int y) { DrawImageScaled(nativeImage, x, y, 0, 0); }

void DrawImageScaled(intptr_t nativeImage, int x, int y, int w, int h) {
  DrawingState& s = State();
  if (!s.pass) return;
  const NativeImage* image = FindNativeImage(nativeImage);
  if (image == nullptr || image->width <= 0 || image->height <= 0) return;
  bool icon = image->kind == NativeImage::Icon;
  // An icon fills in each zero side on its own; any other image with a zero side is drawn at its
  // natural size on both.
  if (icon) {
    // An icon takes its own size for each side given as 0.
    if (w == 0) w = image->width;
    if (h == 0) h = image->height;
  } else if (w == 0 || h == 0) {
    w = image->width;
    h = image->height;
  }
  // A negative size mirrors the picture about the corner at (x, y).
  bool mirrorX = w < 0, mirrorY = h < 0;
  // With x = 100 and w = -20 the picture covers columns 80 to 99, and column 80 shows the source's
  // last column.
  int64_t left = mirrorX ? int64_t{x} + w : x;
  int64_t top = mirrorY ? int64_t{y} + h : y;
  int width = std::abs(w), height = std::abs(h);
  // Sides over 16384 pixels draw nothing.
  if (width > 16384 || height > 16384) return;
  std::vector<uint32_t> scaled;
  const uint32_t* source = image->colours.data();
  if (width != image->width || height != image->height) {
    // A stretched copy is made only when the size differs; icons are scaled in the premultiplied
    // format.
    scaled = Stretch(*image, width, height, icon);
    source = scaled.data();
  }
  DrawContext& c = s.context;
  // Flushed so cairo's pending output lands before the direct writes; mark_dirty at the end makes
  // cairo re-read the changed pixels.
  cairo_surface_flush(c.surface);
  int l = Clamp(left, 0, c.width), r = Clamp(left + width, 0, c.width);
  int t = Clamp(top, 0, c.height), b = Clamp(top + height, 0, c.height);
  bool invert = (s.mode & kDrawInvert) != 0;
  std::vector<uint32_t> mirrored;
  for (int row = t; row < b; ++row) {
    int sourceRow = static_cast<int>(row - top);
    if (mirrorY) sourceRow = height - 1 - sourceRow;
    // (l - left) skips source columns clipped away at the left: left = -3 gives l = 0 and the row
    // starts at source column 3.
    const uint32_t* line = source + static_cast<size_t>(sourceRow) * width + (l - left);
    if (mirrorX) {
      mirrored.resize(static_cast<size_t>(r - l));
      const uint32_t* full = source + static_cast<size_t>(sourceRow) * width;
      // Reads the source row backwards: with left 80 and width 20, column 80 takes full[19].
      for (int col = l; col < r; ++col) mirrored[col - l] = full[width - 1 - (col - left)];
      line = mirrored.data();
    }
    uint32_t* out = c.pixels + static_cast<size_t>(row) * c.width + l;
    // Icons go through BlendSpan; invert mode writes the complement of source OR destination in
    // the colour bytes; otherwise the row is copied as is.
    if (icon) {
      BlendSpan(out, line, r - l, 255);
    } else if (invert) {
      for (int k = 0; k < r - l; ++k) out[k] = ~(line[k] | out[k]) & 0x00FFFFFFu;
    } else {
      std::memcpy(out, line, static_cast<size_t>(r - l) * 4);
    }
  }
  cairo_surface_mark_dirty(c.surface);
}

bool DrawingPassOpen() { return State().pass; }

// A flush before sprite writes and mark_dirty after them keep cairo from overwriting or holding
// stale copies of those pixels.
void SuspendDrawingPass() {
  DrawingState& s = State();
  if (s.pass) cairo_surface_flush(s.context.surface);
}

void ResumeDrawingPass() {
  DrawingState& s = State();
  if (s.pass) cairo_surface_mark_dirty(s.context.surface);
}
