#pragma once
// Transformed sprites: a sprite's picture drawn stretched, rotated about its centre and with
// an overall opacity, inside a Begin3D ... End3D batch.
#include <cstdint>

int InitSprite3D();
// Answers the transformed sprite's handle (number -1) or a non-zero value, 0 when the sprite
// does not exist or was created without mode bit 4.
intptr_t MakeSprite3D(intptr_t number, intptr_t sprite);
void SetSprite3DSmoothing(int smooth);                     // 0 point, 1 bilinear
void SetSprite3DSize(intptr_t sprite3d, int width, int height);
void SetSprite3DAngle(intptr_t sprite3d, int degrees, int relative);  // clockwise on screen
// A batch of transformed draws; answers 0 without a display. Draws outside a batch paint the
// same pixels.
int Begin3D();
void End3D();
void DrawSprite3D(intptr_t sprite3d, int x, int y, int alpha);
void DrawSprite3DOpaque(intptr_t sprite3d, int x, int y);
void FreeAllSprite3D();

// --- For the other graphics modules ---------------------------------------------------------
// The stored angle in radians (32-bit float), 0 if the transformed sprite does not exist.
float Sprite3DAngle(intptr_t sprite3d);
