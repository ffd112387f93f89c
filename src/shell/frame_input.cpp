/*
 * Keeps one input record in a function-local static. PollFrameInput refreshes it each frame, and
 * FrameInput reads it. The poll clears the back buffer and polls the devices. It then tells the
 * pad layer whether the mouse was used, copies the pointer and counts button frames.
 * AdvanceAnimationTick and HalfStep share the record's tick.
 */
#include "shell/frame_input.h"

#include "base/services/system.h"
#include "engine/gfx/display.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "shell/pad_input.h"

namespace {
FrameInputState& State() {
  static FrameInputState state;
  return state;
}

// 8-bit wrap on purpose: a button held for 256 frames clicks again.
int8_t CountFrame(int8_t counter) { return static_cast<int8_t>(static_cast<uint8_t>(counter) + 1u); }
}  // namespace

const FrameInputState& FrameInput() { return State(); }

FrameInputState& MutableFrameInput() { return State(); }

void PollFrameInput() {
  FrameInputState& s = State();
  ClearFrame(ComposeRGB(0, 0, 0));
  PollKeyboard();
  const int mouseX = MouseX();
  const int mouseY = MouseY();
  // These are read before PollMouse so that a button going down in this poll can be told from one
  // already held.
  const bool leftBefore = MouseButton(1) != 0;
  const bool rightBefore = MouseButton(2) != 0;
  PollMouse();
  PollGamepad();
  UpdatePadInput(MouseX() != mouseX || MouseY() != mouseY || (MouseButton(1) && !leftBefore) ||
                 (MouseButton(2) && !rightBefore));
  s.PointerX = MouseX();
  s.PointerY = MouseY();
  // The pad's fire and missile buttons are the mouse buttons' twins: pressed and held alike.
  if (MouseButton(1) || PadFireHeld()) {
    s.LeftPressFrames = CountFrame(s.LeftPressFrames);
    s.LeftHeld = 1;
  } else {
    s.LeftPressFrames = 0;
    s.LeftHeld = 0;
  }
  s.RightPressFrames = MouseButton(2) || PadMissileHeld() ? CountFrame(s.RightPressFrames) : int8_t{0};
}

void AdvanceAnimationTick() {
  FrameInputState& s = State();
  s.AnimationTick += 1;
  // The cycle has six ticks, an even count, so HalfStep keeps alternating across the wrap from 5
  // to 0.
  if (s.AnimationTick > 5) s.AnimationTick = 0;
}

int HalfStep() { return State().AnimationTick % 2 == 1 ? 1 : 0; }
