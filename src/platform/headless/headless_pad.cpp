// The headless backend's gamepad: one virtual pad that scripts plug in, press and tilt.
#include "platform/headless/headless_pad.h"

#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

struct HeadlessPad {
  bool supported = false;   // InitPad was called
  platform::PadState state;
  // A button pressed and let go before a read saw it stays held for that one read, as a
  // quick key tap does.
  uint32_t pressedUnread = 0;
  uint32_t releaseAfterRead = 0;
  headless::PadRumble lastRumble;
  int rumbles = 0;
};

HeadlessPad& State() {
  static HeadlessPad state;
  return state;
}

}  // namespace

namespace platform {

bool InitPad(const std::string&) {
  State().supported = true;
  return true;
}

void ShutdownPad() { State().supported = false; }

PadState ReadPad() {
  HeadlessPad& pad = State();
  if (!pad.supported || !pad.state.connected) return PadState{};
  const PadState read = pad.state;
  pad.state.buttons &= ~pad.releaseAfterRead;
  pad.releaseAfterRead = 0;
  pad.pressedUnread = 0;
  return read;
}

void RumblePad(uint16_t strength, uint32_t milliseconds) {
  HeadlessPad& pad = State();
  if (!pad.supported || !pad.state.connected) return;
  pad.lastRumble = {strength, milliseconds};
  ++pad.rumbles;
}

}  // namespace platform

namespace headless {

void InjectPadConnected(bool connected) {
  HeadlessPad& pad = State();
  pad.state = platform::PadState{};
  pad.pressedUnread = pad.releaseAfterRead = 0;
  pad.state.connected = connected;
}

void InjectPadButton(int button, bool down) {
  HeadlessPad& pad = State();
  if (!pad.state.connected || button < 0 || button >= platform::kPadButtonCount) return;
  const uint32_t bit = 1u << button;
  if (down) {
    pad.state.buttons |= bit;
    pad.pressedUnread |= bit;
    pad.releaseAfterRead &= ~bit;
  } else if ((pad.pressedUnread & bit) != 0) {
    pad.releaseAfterRead |= bit;
  } else {
    pad.state.buttons &= ~bit;
  }
}

void InjectPadAxis(int axis, int value) {
  HeadlessPad& pad = State();
  if (!pad.state.connected || axis < 0 || axis >= platform::kPadAxisCount) return;
  if (value < -32768) value = -32768;
  if (value > 32767) value = 32767;
  pad.state.axes[axis] = static_cast<int16_t>(value);
}

bool PadConnected() { return State().state.connected; }

PadRumble LastPadRumble(int* count) {
  if (count != nullptr) *count = State().rumbles;
  return State().lastRumble;
}

void ResetPadState() { State() = HeadlessPad{}; }

}  // namespace headless
