#pragma once
// What the drawing pass needs of a loaded font (internal to the graphics modules).
#include <cstdint>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

struct NativeFont {
  cairo_scaled_font_t* scaled = nullptr;
  int pixelHeight = 0;     // character (em) height
  int style = 0;
  int ascent = 0;          // whole pixels above the baseline in a text cell
  int descent = 0;         // whole pixels below it
  int lineThickness = 1;   // underline and strike-out
  int underlineOffset = 1; // below the baseline
  int strikeOffset = 0;    // above the baseline
  unsigned long glyphs[256] = {};   // glyph index of every byte
  int advances[256] = {};           // whole-pixel advance of every byte
  NativeFont() = default;
  ~NativeFont();
  NativeFont(const NativeFont&) = delete;
  NativeFont& operator=(const NativeFont&) = delete;
};
