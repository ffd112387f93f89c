/*
 * One static state, shared by every function here, holds the buffer's size, whether it is open,
 * whether painting is off, its own pixel vector, and the pointer painters use. That pointer aims
 * into the vector or into platform frame memory set through PaintInto. The display sets the size,
 * opens the buffer, may redirect it, and closes it. BackBufferPixels and PaintablePixels answer
 * nullptr unless the buffer is open, and PaintablePixels also while painting is off.
 */
#include "engine/gfx/back_buffer.h"

#include <cstddef>
#include <vector>

namespace {

struct BackBufferState {
  int width = 0;
  int height = 0;
  bool open = false;
  bool paintingOff = false;
  std::vector<uint32_t> memory;
  // Where drawing goes: memory, or the platform's frame memory (presented without a copy).
  uint32_t* pixels = nullptr;
};

BackBufferState& State() {
  static BackBufferState state;
  return state;
}

}  // namespace

uint32_t* BackBufferPixels() {
  BackBufferState& s = State();
  // The open flag gates the pointer, so a pointer set by PaintInto while closed is not handed out.
  return s.open ? s.pixels : nullptr;
}

uint32_t* PaintablePixels() { return State().paintingOff ? nullptr : BackBufferPixels(); }

void SetPaintingOff(bool off) { State().paintingOff = off; }

int DisplayWidth() { return State().width; }

int DisplayHeight() { return State().height; }

bool ScreenOpen() { return State().open; }

void SetBackBufferSize(int width, int height) {
  BackBufferState& s = State();
  s.width = width;
  s.height = height;
}

void OpenBackBuffer() {
  BackBufferState& s = State();
  // Sizes and blackens the vector; its storage can move, so pixels is pointed at it afresh (640 x
  // 480 gives 307200 words).
  s.memory.assign(static_cast<size_t>(s.width) * s.height, 0u);
  s.pixels = s.memory.data();
  s.open = true;
}

void PaintInto(uint32_t* pixels) {
  BackBufferState& s = State();
  // nullptr sends painting back into the buffer's own vector.
  s.pixels = pixels != nullptr ? pixels : s.memory.data();
}

bool PaintsIntoOwnMemory() {
  BackBufferState& s = State();
  return s.pixels == s.memory.data();
}

void CloseBackBuffer() {
  BackBufferState& s = State();
  s.open = false;
  s.pixels = nullptr;
  // shrink_to_fit lets the memory go as well; width and height stay as they were.
  s.memory.clear();
  s.memory.shrink_to_fit();
}
