#pragma once
// The input state every screen reads, refreshed once per frame by PollFrameInput.
#include <cstdint>

struct FrameInputState {
  int32_t PointerX = 0;           // 0..1023
  int32_t PointerY = 0;           // 0..767
  // Consecutive frames the button has been down, 0 while up. 1 is a click. Kept 8-bit on
  // purpose: a button held for 256 frames wraps back to 1 and clicks again.
  int8_t LeftPressFrames = 0;
  int32_t LeftHeld = 0;           // 1 while the left button is down
  int8_t RightPressFrames = 0;
  int32_t AnimationTick = 0;      // 0..5
};

// Readers get the record as it is; the poll, the play steps that move the pointer, a replay's
// start state and the tests call MutableFrameInput.
const FrameInputState& FrameInput();
FrameInputState& MutableFrameInput();

// Clears the back buffer to black, polls keyboard, mouse and gamepad and updates the record
// (the pad's fire and missile buttons count as the left and right buttons).
void PollFrameInput();
// Advances AnimationTick through 0..5.
void AdvanceAnimationTick();
// 1 on ticks 1, 3, 5; 0 on 0, 2, 4: added every frame it moves by half a pixel per frame.
int HalfStep();
