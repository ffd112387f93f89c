#pragma once
// Sprites: pictures drawn into the back buffer at integer positions, with a key colour that
// makes one colour transparent, and the two collision tests of placed sprites.
// Sprites are named by number (slots of the sprite table) or by the handle that creation with
// number -1 answers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/gfx/sprite_pixels.h"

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
struct SpriteInfo {
  std::shared_ptr<SpritePixels> pixels;
  int mode = 0;
};
// The sprite's record, or nullptr.
const SpriteInfo* FindSprite(intptr_t sprite);
// Size of a sprite, 0 if it does not exist.
int SpriteWidth(intptr_t sprite);
int SpriteHeight(intptr_t sprite);
