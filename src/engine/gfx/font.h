#pragma once
// The font table: typefaces at a point size (96 dots per inch) for SetDrawFont.
#include <cstdint>
#include <string>

// Style bits of LoadFontFace.
constexpr int kFontUnderline = 4;
constexpr int kFontStrikeOut = 8;
constexpr int kFontProofQuality = 16;
constexpr int kFontBold = 256;
constexpr int kFontItalic = 512;

void InitFontLibrary();
// Answers the font's handle for number -1, its native font for a number, 0 on failure.
// The face is matched through fontconfig ("Arial" gives a metric-compatible face).
intptr_t LoadFontFace(intptr_t number, const std::string& face, int points, int style = 0);
intptr_t FontHandle(intptr_t font);        // the native font for SetDrawFont, 0 if none
void FreeAllFonts();

// --- For the other graphics modules ---------------------------------------------------------
struct NativeFont;
const NativeFont* FindNativeFont(intptr_t nativeFont);
// The default sans font standing in for the system font.
const NativeFont* DefaultNativeFont();
// Character height in pixels (points * 96 / 72, rounded) of a font.
int FontPixelHeight(const NativeFont* font);
