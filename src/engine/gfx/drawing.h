#pragma once
// The 2D drawing pass: texts, filled boxes and images painted into the back buffer between
// BeginDrawing and EndDrawing. Texts are Latin-1 bytes; colours are 24-bit with red in the
// low byte.
#include <cstdint>
#include <string>

// The back buffer as a pass's target (the only target there is), of the size it had when
// handed out.
struct DrawTarget {
  int width = 0;
  int height = 0;
};
struct DrawContext;      // the running pass

// Drawing mode bits.
constexpr int kDrawTransparentText = 1;
constexpr int kDrawInvert = 2;
constexpr int kDrawOutlineOnly = 4;

void InitDrawing();                        // once at start-up
// nullptr when there is no back buffer to draw into.
DrawTarget* ScreenDrawTarget();
DrawContext* BeginDrawing(DrawTarget* target);   // nullptr = no pass
void EndDrawing();
void SetDrawMode(int mode);
// Text with the top-left of its cell at (x, y); answers x + the text's width.
int DrawTextAt(int x, int y, const std::string& text, int colour);
int DrawTextPlain(int x, int y, const std::string& text);
int TextPixelWidth(const std::string& text);
int TextPixelHeight(const std::string& text);
void SetDrawFont(intptr_t nativeFont);     // FontHandle(...), or -1 for the default sans font
// Columns x .. x+w-1, rows y .. y+h-1; w and h of +-1 each set the single pixel.
void FillBox(int x, int y, int w, int h, int colour);
void DrawImageAt(intptr_t nativeImage, int x, int y);   // ImageHandle(...), natural size
void DrawImageScaled(intptr_t nativeImage, int x, int y, int w, int h);

// --- For the other graphics modules ---------------------------------------------------------
bool DrawingPassOpen();
// Sprite draws that happen during a pass write the back buffer directly; these keep the
// pass's view of the pixels in step.
void SuspendDrawingPass();
void ResumeDrawingPass();
