/*
 * Asks fontconfig for the best face for a family, weight, slant and pixel size and wraps the match
 * as a cairo face, or answers nullptr when no pattern or match can be made.
 */
#include "engine/gfx/font_face.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

cairo_font_face_t* OpenFontFace(const std::string& family, bool bold, bool italic, int pixelHeight) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelHeight);
  // The configuration's substitutions and then the defaults fill in the pattern before FcFontMatch
  // compares fonts against it.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}
