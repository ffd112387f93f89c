#pragma once
// A sprite's picture as the drawing code reads it, apart from the sprite table, so that the
// rasteriser and the samplers need nothing else of sprites.
#include <cstdint>
#include <vector>

// A sprite's picture, shared with the transformed sprites made from it.
struct SpritePixels {
  int width = 0;
  int height = 0;
  int keyColour = -1;               // last key colour applied, -1 = none
  bool ownAlpha = false;            // created with bit 8 from a picture with alpha
  bool anyTranslucent = false;      // some pixel has alpha strictly between 0 and 255
  std::vector<uint32_t> colours;    // x8r8g8b8, the picture as decoded (for DrawSprite)
  std::vector<uint32_t> premultiplied;  // a8r8g8b8 premultiplied, after key or own alpha
  // Per row, the runs of fully opaque pixels and of translucent pixels, so that keyed draws
  // copy or blend spans instead of testing every pixel.
  struct Run {
    uint16_t start;
    uint16_t length;
    bool opaque;
  };
  std::vector<uint32_t> rowRunStart;   // height + 1 offsets into runs
  std::vector<Run> runs;
  // The box around every visible (non-zero alpha) pixel: columns [visibleLeft, visibleRight),
  // rows [visibleTop, visibleBottom); empty when nothing is visible. The defaults stand for
  // the whole picture.
  int visibleLeft = 0, visibleTop = 0;
  int visibleRight = 1 << 30, visibleBottom = 1 << 30;
};
