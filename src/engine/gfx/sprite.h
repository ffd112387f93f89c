#pragma once
// Sprites: pictures drawn into the back buffer at integer positions, with a key colour that
// makes one colour transparent, and the two collision tests of placed sprites.
// Sprites are named by number (slots of the sprite table) or by the handle that creation with
// number -1 answers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Mode bits of SpriteFromMemory.
constexpr int kSpriteTransformable = 4;   // may be the source of a transformed sprite
constexpr int kSpriteOwnAlpha = 8;        // keep the picture's alpha (needs bit 4)

void InitSpriteTable();      // called by InitSprite
void FreeAllSprites();       // called by the display's release step

// Creates a sprite from an encoded picture (bitmap, or any registered decoder's format).
// Answers the handle for number -1, a non-zero value for a numbered sprite, 0 on failure.
intptr_t SpriteFromMemory(intptr_t number, const void* data, size_t size, int mode);
intptr_t SpriteFromMemoryPlain(intptr_t number, const void* data, size_t size);
// Sprite -1 sets the key colour of sprites created later; a sprite gets the colour at once.
void SetSpriteKeyColor(intptr_t sprite, int colour);
// Opaque: key-colour pixels show in their own colour.
void DrawSprite(intptr_t sprite, int x, int y);
// Key-colour pixels leave the target unchanged; pixels with their own alpha blend.
void DrawSpriteKeyed(intptr_t sprite, int x, int y);
int SpritesOverlap(intptr_t sprite1, int x1, int y1, intptr_t sprite2, int x2, int y2);
int SpritesTouch(intptr_t sprite1, int x1, int y1, intptr_t sprite2, int x2, int y2);

// --- For the other graphics modules ---------------------------------------------------------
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
struct SpriteInfo {
  std::shared_ptr<SpritePixels> pixels;
  int mode = 0;
};
// The sprite's record, or nullptr.
const SpriteInfo* FindSprite(intptr_t sprite);
// Size of a sprite, 0 if it does not exist.
int SpriteWidth(intptr_t sprite);
int SpriteHeight(intptr_t sprite);
