// What the player asks for during a frame of play.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "game/game_state.h"
#include "game/play_steps.h"
#include "game/ship_display.h"
#include "shell/frame_input.h"
#include "shell/settings.h"

namespace {

constexpr int32_t kPointerMinX = 12;
constexpr int32_t kPointerMaxX = 1012;

// Departure: the pad steers the ship, an input the game was not made for.
// Pad steering, tuned to feel like the mouse. The ship crosses its 1000 pixels in half a
// second with the stick all the way over (34 pixels a frame), about as long as a quick mouse
// sweep across a desk; the speed grows with the square of the deflection, so that half-way
// (8.5 pixels a frame, about a screen in two seconds) still places the ship to a few pixels.
// The dead zone is a quarter of the travel (7849 of 32767, what XInput recommends for the
// left stick): worn sticks rest up to a fifth off centre and must not drift the ship. The
// last twentieth of the travel counts as full, which many sticks never quite reach. The
// d-pad has no deflection: it speeds up along the same curve over its first 20 frames held
// (a third of a second), so a tap moves the ship two pixels.
constexpr int32_t kSubPixels = 256;
constexpr int32_t kPadTopSpeed = 34 * kSubPixels;   // per frame
constexpr int32_t kStickDeadZone = 7849;
constexpr int32_t kStickFull = 31130;
constexpr int32_t kDpadRampFrames = 20;
constexpr int32_t kDpadLeastSpeed = 2 * kSubPixels;

// Speed along the curve for a deflection of `part` out of `whole`, in sub-pixels a frame.
int32_t CurveSpeed(int32_t part, int32_t whole) {
  const int64_t t = std::clamp<int64_t>(part, 0, whole);
  return static_cast<int32_t>(kPadTopSpeed * t * t / (static_cast<int64_t>(whole) * whole));
}

int32_t StickVelocity() {
  const int32_t x = GamepadAxis(kPadLeftX);
  const int32_t speed = CurveSpeed(std::abs(x) - kStickDeadZone, kStickFull - kStickDeadZone);
  return x < 0 ? -speed : speed;
}

int32_t DpadVelocity(PlayLoop& loop) {
  const int direction = GamepadButton(kPadLeft) ? -1 : GamepadButton(kPadRight) ? 1 : 0;
  if (direction == 0) {
    loop.padButtonFrames = 0;
    return 0;
  }
  loop.padButtonFrames = std::min(loop.padButtonFrames + 1, kDpadRampFrames);
  return direction * std::max(kDpadLeastSpeed, CurveSpeed(loop.padButtonFrames, kDpadRampFrames));
}

// Moves the pointer (and the ship with it) as the mouse would, by whole pixels.
void SteerWithPad(PlayLoop& loop) {
  const int32_t dpad = DpadVelocity(loop);
  const int32_t velocity = dpad != 0 ? dpad : StickVelocity();
  if (velocity == 0) {
    loop.padRemainder = 0;
    return;
  }
  loop.padRemainder += velocity;
  const int32_t pixels = loop.padRemainder / kSubPixels;
  loop.padRemainder -= pixels * kSubPixels;
  if (pixels == 0) return;
  FrameInputState& input = MutableFrameInput();
  input.PointerX = std::clamp(input.PointerX + pixels, 0, 1023);
  SetMousePosition(input.PointerX, input.PointerY);
}

}  // namespace

int32_t SoundPanFor(int32_t pointerX) {
  return static_cast<int32_t>(std::nearbyint(pointerX * 0.09765625 - 50));
}

bool ReadPlayInput(PlayLoop& loop) {
  PollFrameInput();
  SteerWithPad(loop);
  // The pad's Back leaves as Escape does.
  const bool leaveAsked = KeyReleased(kKeyEscape) || GamepadButtonReleased(kPadBack);
  // Kept: the pan comes from the pointer before it is clamped, as do the frame's shots.
  MutableGame().SoundPan = SoundPanFor(FrameInput().PointerX);
  return leaveAsked;
}

void ClampPointer() {
  FrameInputState& input = MutableFrameInput();
  if (input.PointerX < kPointerMinX) {
    input.PointerX = kPointerMinX;
    SetMousePosition(kPointerMinX, input.PointerY);
  }
  if (input.PointerX > kPointerMaxX) {
    input.PointerX = kPointerMaxX;
    SetMousePosition(kPointerMaxX, input.PointerY);
  }
}

void ToggleGaugesOnRelease() {
  // The pad's Y is the L key.
  if (!KeyReleased(kKeyL) && !GamepadButtonReleased(kPadY)) return;
  SelectGaugeSize(!GaugesCompact());
}

// The target switches between 0 and 94; a panel that starts hidden at 96 comes back first.
void TogglePanelOnRelease(PlayLoop& loop) {
  // The pad's X is the S key.
  if (!KeyReleased(kKeyS) && !GamepadButtonReleased(kPadX)) return;
  loop.panelTarget += 94;
  if (loop.panelTarget > 94) loop.panelTarget = 0;
}
