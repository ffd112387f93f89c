#include "shell/frame_input.h"

#include "base/system.h"
#include "engine/gfx/display.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"

namespace {
FrameInputState& State() {
  static FrameInputState state;
  return state;
}

// 8-bit wrap on purpose: a button held for 256 frames clicks again.
int8_t CountFrame(int8_t counter) { return static_cast<int8_t>(static_cast<uint8_t>(counter) + 1u); }
}  // namespace

FrameInputState& FrameInput() { return State(); }

void PollFrameInput() {
  FrameInputState& s = State();
  ClearFrame(ComposeRGB(0, 0, 0));
  PollKeyboard();
  PollMouse();
  s.PointerX = MouseX();
  s.PointerY = MouseY();
  if (MouseButton(1)) {
    s.LeftPressFrames = CountFrame(s.LeftPressFrames);
    s.LeftHeld = 1;
  } else {
    s.LeftPressFrames = 0;
    s.LeftHeld = 0;
  }
  s.RightPressFrames = MouseButton(2) ? CountFrame(s.RightPressFrames) : int8_t{0};
}

void AdvanceAnimationTick() {
  FrameInputState& s = State();
  s.AnimationTick += 1;
  if (s.AnimationTick > 5) s.AnimationTick = 0;
}

int HalfStep() { return State().AnimationTick % 2 == 1 ? 1 : 0; }
