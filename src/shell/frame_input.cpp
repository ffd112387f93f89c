#include "shell/frame_input.h"

#include "base/system.h"
#include "engine/gfx/display.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "shell/pad_input.h"

namespace {
FrameInputState state;

// 8-bit wrap on purpose: a button held for 256 frames clicks again.
int8_t CountFrame(int8_t counter) { return static_cast<int8_t>(static_cast<uint8_t>(counter) + 1u); }
}  // namespace

FrameInputState& FrameInput() { return state; }

void PollFrameInput() {
  ClearFrame(ComposeRGB(0, 0, 0));
  PollKeyboard();
  const int mouseX = MouseX();
  const int mouseY = MouseY();
  const bool leftBefore = MouseButton(1) != 0;
  const bool rightBefore = MouseButton(2) != 0;
  PollMouse();
  PollGamepad();
  UpdatePadInput(MouseX() != mouseX || MouseY() != mouseY || (MouseButton(1) && !leftBefore) ||
                 (MouseButton(2) && !rightBefore));
  state.PointerX = MouseX();
  state.PointerY = MouseY();
  // The pad's fire and missile buttons are the mouse buttons' twins: pressed and held alike.
  if (MouseButton(1) || PadFireHeld()) {
    state.LeftPressFrames = CountFrame(state.LeftPressFrames);
    state.LeftHeld = 1;
  } else {
    state.LeftPressFrames = 0;
    state.LeftHeld = 0;
  }
  state.RightPressFrames = MouseButton(2) || PadMissileHeld() ? CountFrame(state.RightPressFrames) : int8_t{0};
}

void AdvanceAnimationTick() {
  state.AnimationTick += 1;
  if (state.AnimationTick > 5) state.AnimationTick = 0;
}

int HalfStep() { return state.AnimationTick % 2 == 1 ? 1 : 0; }
