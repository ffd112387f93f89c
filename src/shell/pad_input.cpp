#include "shell/pad_input.h"

#include <cstdlib>

#include "engine/input/gamepad.h"
#include "shell/screen.h"

namespace {

// A stick counts as pushed in a direction past half its travel, a trigger as pulled past half.
constexpr int kDirectionThreshold = 16384;
constexpr int kTriggerThreshold = 16384;
// The same dead zone as the ship's steering: smaller deflections are a stick at rest, not use.
constexpr int kUseThreshold = 7849;
// Held directions repeat after 18 frames (0.3 s), menu moves then every 8 frames (7.5 a second).
constexpr int kRepeatDelayFrames = 18;
constexpr int kMenuRepeatFrames = 8;

struct PadInputState {
  bool padDrives = false;
  int verticalDirection = 0, verticalFrames = 0;
  int horizontalDirection = 0, horizontalFrames = 0;
  Screen screen = Screen::None;
  int highlight = -1;   // -1: none yet on this screen
  int slotsLastFrame = 0;
  int slotsThisFrame = 0;
};

PadInputState& State() {
  static PadInputState state;
  return state;
}

int Direction(int negativeButton, int positiveButton, int axis) {
  if (GamepadButton(negativeButton)) return -1;
  if (GamepadButton(positiveButton)) return 1;
  const int value = GamepadAxis(axis);
  if (value < -kDirectionThreshold) return -1;
  if (value > kDirectionThreshold) return 1;
  return 0;
}

void Follow(int direction, int* current, int* frames) {
  if (direction != *current) {
    *current = direction;
    *frames = 0;
  }
  if (direction != 0) ++*frames;
}

int StepOf(int direction, int frames, int repeatEvery) {
  if (direction == 0) return 0;
  if (frames == 1) return direction;
  if (frames > kRepeatDelayFrames && repeatEvery > 0 && (frames - kRepeatDelayFrames) % repeatEvery == 0) {
    return direction;
  }
  return 0;
}

bool PadUsed() {
  if (GamepadPluggedIn()) return true;
  for (int button = 0; button < kPadButtons; ++button) {
    if (GamepadButtonPressed(button)) return true;
  }
  for (int axis : {kPadLeftX, kPadLeftY, kPadRightX, kPadRightY}) {
    if (std::abs(GamepadAxis(axis)) > kUseThreshold) return true;
  }
  return GamepadAxis(kPadLeftTrigger) > kTriggerThreshold || GamepadAxis(kPadRightTrigger) > kTriggerThreshold;
}

}  // namespace

void UpdatePadInput(bool mouseUsed) {
  PadInputState& s = State();
  if (PadUsed()) s.padDrives = true;
  if (mouseUsed || !GamepadConnected()) s.padDrives = false;

  Follow(Direction(kPadUp, kPadDown, kPadLeftY), &s.verticalDirection, &s.verticalFrames);
  Follow(Direction(kPadLeft, kPadRight, kPadLeftX), &s.horizontalDirection, &s.horizontalFrames);

  // Another screen since the last poll starts its highlight afresh, as does a caller shown again
  // after a screen it called.
  if (s.screen != CurrentScreen()) {
    s.screen = CurrentScreen();
    s.highlight = -1;
    s.slotsThisFrame = 0;
  }
  s.slotsLastFrame = s.slotsThisFrame;
  s.slotsThisFrame = 0;
  if (!s.padDrives) return;
  if (s.highlight < 0) {
    s.highlight = 0;
    return;   // the first use shows where the highlight is
  }
  const int step = PadVerticalStep();
  if (step != 0 && s.slotsLastFrame > 0) {
    s.highlight = (s.highlight + step + s.slotsLastFrame) % s.slotsLastFrame;
  }
}

bool PadDrives() { return State().padDrives; }

int PadVerticalStep() {
  const PadInputState& s = State();
  return StepOf(s.verticalDirection, s.verticalFrames, kMenuRepeatFrames);
}

int PadHorizontalStep(int repeatEvery) {
  const PadInputState& s = State();
  return StepOf(s.horizontalDirection, s.horizontalFrames, repeatEvery);
}

bool PadFireHeld() { return GamepadButton(kPadA) || GamepadAxis(kPadRightTrigger) > kTriggerThreshold; }
bool PadMissileHeld() { return GamepadButton(kPadB) || GamepadAxis(kPadLeftTrigger) > kTriggerThreshold; }
bool PadBackReleased() { return GamepadButtonReleased(kPadB) != 0; }

int TakeHighlightSlot() { return State().slotsThisFrame++; }

bool PadHighlights(int slot) {
  const PadInputState& s = State();
  return s.padDrives && s.highlight == slot;
}

HeldPadDirections HeldDirections() {
  const PadInputState& s = State();
  return HeldPadDirections{s.verticalDirection, s.verticalFrames, s.horizontalDirection, s.horizontalFrames};
}

void SetHeldDirections(const HeldPadDirections& held) {
  PadInputState& s = State();
  s.verticalDirection = held.vertical;
  s.verticalFrames = held.verticalFrames;
  s.horizontalDirection = held.horizontal;
  s.horizontalFrames = held.horizontalFrames;
}
