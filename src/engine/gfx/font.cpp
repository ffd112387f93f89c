/*
 * Keeps the font table. LoadFontFace turns a point size into a pixel height, opens the face
 * through OpenFontFace and builds a NativeFont holding a cairo scaled font, per-byte glyph indices
 * and advances, and underline and strike-out metrics. Each loaded font's address goes into live,
 * and FindNativeFont accepts only addresses found there, so callers can pass fonts as plain
 * integers. The default font is built on first request, outside the table and outside live.
 * InitFontLibrary must run before LoadFontFace or FontHandle do anything.
 */
#include "engine/gfx/font.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_set>

#include "base/object_table.h"
#include "engine/gfx/font_face.h"
#include "engine/gfx/font_metrics.h"

namespace {

constexpr int kDotsPerInch = 96;
// The stand-in for the system's stock font: a bold sans face 13 pixels high, about as wide as
// the reference's system font (the menu's version text must fit in the last 49 pixels).
constexpr int kDefaultFontPixels = 13;

struct FontObject {
  std::unique_ptr<NativeFont> native;
};

struct FontState {
  std::optional<ObjectTable<FontObject>> table;
  // Addresses of NativeFonts made by LoadFontFace that ForgetNative has not dropped.
  std::unordered_set<const NativeFont*> live;
  std::unique_ptr<NativeFont> defaultFont;
};

FontState& State() {
  static FontState state;
  return state;
}

// Handed to the table in InitFontLibrary; once the table calls it for a font, FindNativeFont stops
// accepting that font's address.
void ForgetNative(FontObject& object) {
  if (object.native) State().live.erase(object.native.get());
}

// The Windows-1252 meaning of the bytes 0x80..0x9F; all other bytes are Latin-1.
constexpr uint16_t kCodePage1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table; every other byte is its own code point, e.g. 0xE9 stays
// U+00E9.
uint32_t CodePoint(int byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kCodePage1252High[byte - 0x80] : static_cast<uint32_t>(byte);
}

std::unique_ptr<NativeFont> CreateNativeFont(const std::string& face, int pixelHeight, int style) {
  // Heights outside 1 to 2048 pixels make no font.
  if (pixelHeight <= 0 || pixelHeight > 2048) return nullptr;
  cairo_font_face_t* fontFace =
      OpenFontFace(face, (style & kFontBold) != 0, (style & kFontItalic) != 0, pixelHeight);
  if (fontFace == nullptr) return nullptr;
  if (cairo_font_face_status(fontFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(fontFace);
    return nullptr;
  }

  cairo_matrix_t fontMatrix;
  // One em is pixelHeight pixels, with an identity device matrix.
  cairo_matrix_init_scale(&fontMatrix, pixelHeight, pixelHeight);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // Whole-pixel advances: a measured width is exactly the drawn one.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(fontFace, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(fontFace);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }

  auto font = std::make_unique<NativeFont>();
  font->scaled = scaled;
  font->pixelHeight = pixelHeight;
  font->style = style;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  // Rounded up so the cell holds every glyph; the 1e-6 keeps a value such as 12.0000001 from
  // becoming 13.
  font->ascent = static_cast<int>(std::ceil(extents.ascent - 1e-6));
  font->descent = static_cast<int>(std::ceil(extents.descent - 1e-6));

  FT_Face ftFace = cairo_ft_scaled_font_lock_face(scaled);
  if (ftFace == nullptr) return nullptr;
  for (int byte = 0; byte < 256; ++byte) {
    // A character the face lacks gets FreeType's glyph index 0.
    font->glyphs[byte] = FT_Get_Char_Index(ftFace, CodePoint(byte));
  }
  // Font units become pixels through units per em, 2048 when the face reports none: a thickness of
  // 150 at 2048 per em and 13 pixels is 0.95, which rounds to 1; never below 1.
  double unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 2048;
  double underlineThickness = ftFace->underline_thickness / unitsPerEm * pixelHeight;
  font->lineThickness = std::max(1, static_cast<int>(std::lround(underlineThickness)));
  // FreeType gives the underline position as negative below the baseline; negated, it is the
  // downward offset DrawText adds to the baseline, at least 1.
  font->underlineOffset =
      std::max(1, static_cast<int>(std::lround(-ftFace->underline_position / unitsPerEm * pixelHeight)));
  cairo_ft_scaled_font_unlock_face(scaled);
  // 13 pixels give 3.38, so the strike-out line's top sits 3 pixels above the baseline.
  font->strikeOffset = static_cast<int>(std::lround(pixelHeight * 0.26));
  for (int byte = 0; byte < 256; ++byte) {
    cairo_glyph_t glyph{font->glyphs[byte], 0, 0};
    cairo_text_extents_t glyphExtents;
    cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &glyphExtents);
    font->advances[byte] = static_cast<int>(std::lround(glyphExtents.x_advance));
  }
  return font;
}

}  // namespace

NativeFont::~NativeFont() {
  if (scaled != nullptr) cairo_scaled_font_destroy(scaled);
}

void InitFontLibrary() {
  FontState& s = State();
  if (!s.table) s.table.emplace(16, -1, ForgetNative);
}

intptr_t LoadFontFace(intptr_t number, const std::string& face, int points, int style) {
  FontState& s = State();
  if (!s.table || number < -1 || number >= kFirstObjectHandle) return 0;
  int id = 0;
  FontObject* object = s.table->Create(static_cast<int>(number), &id);
  if (object == nullptr) return 0;
  // The character height is points at 96 dots per inch, rounded like a multiply-divide.
  int64_t scaled = int64_t{points} * kDotsPerInch;
  // Rounds half away from zero: 11 points give 1056 + 36 = 1092, / 72 = 15; -11 gives -15, which
  // abs turns into 15.
  int pixelHeight = static_cast<int>((scaled >= 0 ? scaled + 36 : scaled - 36) / 72);
  object->native = CreateNativeFont(face, std::abs(pixelHeight), style);
  if (!object->native) {
    s.table->Free(id);
    return 0;
  }
  s.live.insert(object->native.get());
  // The table's id is answered when it is kFirstObjectHandle or above; otherwise the native font's
  // address is.
  return id >= kFirstObjectHandle ? id : reinterpret_cast<intptr_t>(object->native.get());
}

intptr_t FontHandle(intptr_t font) {
  FontState& s = State();
  if (!s.table || font < INT32_MIN || font > INT32_MAX) return 0;
  FontObject* object = s.table->Find(static_cast<int>(font));
  return object ? reinterpret_cast<intptr_t>(object->native.get()) : 0;
}

void FreeAllFonts() {
  FontState& s = State();
  if (s.table) s.table->FreeAll();
}

const NativeFont* FindNativeFont(intptr_t nativeFont) {
  // Only membership in live is checked, so the integer is never dereferenced unless it is a font's
  // recorded address.
  const auto* font = reinterpret_cast<const NativeFont*>(nativeFont);
  return State().live.count(font) ? font : nullptr;
}

const NativeFont* DefaultNativeFont() {
  FontState& s = State();
  // Built once and kept; if building fails, the pointer stays empty and the next call tries again.
  if (!s.defaultFont) s.defaultFont = CreateNativeFont("Arial", kDefaultFontPixels, kFontBold);
  return s.defaultFont.get();
}

int FontPixelHeight(const NativeFont* font) { return font ? font->pixelHeight : 0; }
