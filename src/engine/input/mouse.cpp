#include "engine/input/mouse.h"

#include <cstdint>
#include <vector>

#include "base/byte_order.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "base/replay/replay.h"
#include "platform/platform.h"

namespace {

// The device buffers this many entries between polls; more are an overflow.
constexpr size_t kEventBufferSize = 24;
constexpr int kMouseStateValues = 6;

enum DeviceState : int32_t { kNoDevice = 0, kMustConfigure = 1, kConfigured = 2 };

struct MouseState {
  int32_t x = 0, y = 0;
  int32_t dx = 0, dy = 0;
  int32_t wheelDelta = 0;
  int32_t left = 0, right = 0, middle = 0;
  int32_t wheelStep = 1;
};

struct MouseModule {
  bool initialised = false;
  int32_t deviceState = kNoDevice;
  bool acquired = false;   // relative mode is on and events reach us
  MouseState state;
};

MouseModule& State() {
  static MouseModule state;
  return state;
}

void ReleasePointer() {
  MouseModule& mouse = State();
  if (!mouse.acquired) return;
  platform::SetRelativeMouse(false);
  mouse.acquired = false;
}

void Acquire() {
  platform::SetRelativeMouse(true);
  State().acquired = true;
}

// The number of buffer entries the events fill. The device gives one entry per axis that
// moved, per wheel turn and per button change. A run of motion events counts as one report:
// the platform delivers motion far more finely than a device read once per frame, and
// counting each would overflow the buffer (and lose clicks) in ordinary play.
size_t BufferEntries(const std::vector<platform::MouseEvent>& events) {
  size_t entries = 0;
  bool inMotionRun = false;
  bool runMovedX = false, runMovedY = false;
  auto closeRun = [&] {
    entries += (runMovedX ? 1 : 0) + (runMovedY ? 1 : 0);
    inMotionRun = runMovedX = runMovedY = false;
  };
  for (const platform::MouseEvent& event : events) {
    if (event.kind == platform::MouseEvent::Motion) {
      inMotionRun = true;
      runMovedX |= event.dx != 0;
      runMovedY |= event.dy != 0;
      continue;
    }
    if (inMotionRun) closeRun();
    ++entries;
  }
  if (inMotionRun) closeRun();
  return entries;
}

void SetButton(MouseState& state, int button, int32_t down) {
  switch (button) {
    case 0: state.left = down; break;
    case 1: state.right = down; break;
    case 2: state.middle = down; break;
    default: break;
  }
}

int32_t Clamp(int32_t value, int32_t size) {
  if (size <= 0) return value;   // no display to hold the position in
  if (value < 0) return 0;
  if (value >= size) return size - 1;
  return value;
}

}  // namespace

int InitMouse() {
  MouseModule& mouse = State();
  mouse.initialised = true;
  mouse.deviceState = kMustConfigure;
  return 1;
}

int PollMouse() {
  MouseModule& mouse = State();
  MouseState& state = mouse.state;
  state.dx = state.dy = state.wheelDelta = 0;
  if (mouse.deviceState == kNoDevice) return 0;
  if (!IsScreenActive()) {
    ReleasePointer();
    return 0;
  }
  if (mouse.deviceState == kMustConfigure) {
    Acquire();
    mouse.deviceState = kConfigured;
    state.wheelStep = 1;
  } else if (!mouse.acquired) {
    // Kept: the poll that finds the device taken away acquires it again and reads nothing.
    Acquire();
    replay::TakeMouseEvents();
    return 0;
  } else {
    // Cheap when already on, and restores relative mode if the window turned it off.
    platform::SetRelativeMouse(true);
  }

  const std::vector<platform::MouseEvent> events = replay::TakeMouseEvents();
  if (BufferEntries(events) > kEventBufferSize) {
    state.left = 0;
    state.right = 0;
    return 0;
  }
  for (const platform::MouseEvent& event : events) {
    switch (event.kind) {
      case platform::MouseEvent::Motion:
        state.dx += event.dx;
        state.dy += event.dy;
        break;
      case platform::MouseEvent::Wheel: state.wheelDelta += event.wheel; break;
      case platform::MouseEvent::ButtonDown: SetButton(state, event.button, 1); break;
      case platform::MouseEvent::ButtonUp: SetButton(state, event.button, 0); break;
    }
  }
  // Display size, not the size of the current drawing target.
  state.x = Clamp(state.x + state.dx, DisplayWidth());
  state.y = Clamp(state.y + state.dy, DisplayHeight());
  return 1;
}

int MouseX() { return State().state.x; }
int MouseY() { return State().state.y; }

int MouseButton(int button) {
  const MouseState& state = State().state;
  switch (button) {
    case 0: return state.wheelDelta;
    case 1: return state.left;
    case 2: return state.right;
    case 3: return state.middle;
    default: return 0;
  }
}

void SetMousePosition(int x, int y) {
  State().state.x = x;
  State().state.y = y;
}

void ShutdownMouse() {
  MouseModule& mouse = State();
  if (!mouse.initialised) return;
  ReleasePointer();
  mouse.initialised = false;
  mouse.deviceState = kNoDevice;
}

std::string MouseStateBytes() {
  const MouseState& state = State().state;
  const int32_t values[kMouseStateValues] = {state.x,    state.y,     state.left,
                                             state.right, state.middle, state.wheelStep};
  std::string bytes(4 * kMouseStateValues, '\0');
  for (int i = 0; i < kMouseStateValues; ++i) {
    WriteLe32(reinterpret_cast<uint8_t*>(bytes.data()) + 4 * i, static_cast<uint32_t>(values[i]));
  }
  return bytes;
}

bool RestoreMouseState(std::string_view bytes) {
  if (bytes.size() != 4 * kMouseStateValues) return false;
  int32_t values[kMouseStateValues];
  for (int i = 0; i < kMouseStateValues; ++i) {
    values[i] = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i));
  }
  MouseState& state = State().state;
  state.x = values[0];
  state.y = values[1];
  state.left = values[2] != 0;
  state.right = values[3] != 0;
  state.middle = values[4] != 0;
  state.wheelStep = values[5];
  return true;
}
