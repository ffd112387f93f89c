#pragma once
// The back buffer every graphics module paints into: DisplayWidth() x DisplayHeight() pixels
// of x8r8g8b8 (red in bits 16-23, the top byte 0), rows DisplayWidth() pixels apart. The
// display (display.h) decides when it exists and where its pixels live; sprites, transformed
// sprites and the 2D drawing pass only read where to paint.
#include <cstdint>

// nullptr while no display is open.
uint32_t* BackBufferPixels();
// Where the painters (clearing, sprites, transformed sprites, the drawing pass) paint: the back
// buffer's pixels, or nullptr while no display is open or painting is off.
uint32_t* PaintablePixels();
// A display that paints nothing: every painter returns at once, while sizes, hit tests and the
// presents go on as usual. The server plays recordings this way, many times faster.
void SetPaintingOff(bool off);
// The size the display was last opened with (also after a failed open), 0 once it is closed.
int DisplayWidth();
int DisplayHeight();
bool ScreenOpen();

// --- For the display ------------------------------------------------------------------------
void SetBackBufferSize(int width, int height);
// Opens the buffer in memory of its own, black, of the size set.
void OpenBackBuffer();
// Paints into `pixels` (the platform's frame memory, rows the display's width apart) instead;
// nullptr goes back to the buffer's own memory.
void PaintInto(uint32_t* pixels);
bool PaintsIntoOwnMemory();
// Frees the memory; the buffer is closed and its size stays.
void CloseBackBuffer();
