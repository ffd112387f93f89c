// What the player asks for during a frame of play.
#include <cmath>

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

}  // namespace

int32_t SoundPanFor(int32_t pointerX) {
  return static_cast<int32_t>(std::nearbyint(pointerX * 0.09765625 - 50));
}

void ReadPlayInput(PlayLoop& loop) {
  PollFrameInput();
  if (KeyReleased(kKeyEscape)) {
    loop.end = GameEnd::Saved;
    loop.ended = true;
  }
  // Kept: the pan comes from the pointer before it is clamped, as do the frame's shots.
  Game().SoundPan = SoundPanFor(FrameInput().PointerX);
}

void ClampPointer() {
  FrameInputState& input = FrameInput();
  if (input.PointerX < kPointerMinX) {
    input.PointerX = kPointerMinX;
    SetMousePosition(kPointerMinX, input.PointerY);
  }
  if (input.PointerX > kPointerMaxX) {
    input.PointerX = kPointerMaxX;
    SetMousePosition(kPointerMaxX, input.PointerY);
  }
}

void ToggleGaugesOnRelease(Settings& settings) {
  if (!KeyReleased(kKeyL)) return;
  bool compact = !GaugesCompact();
  SelectGaugeSize(compact);
  settings.CompactGauges = compact ? 1 : 0;
}

// The target switches between 0 and 94; a panel that starts hidden at 96 comes back first.
void TogglePanelOnRelease(PlayLoop& loop) {
  if (!KeyReleased(kKeyS)) return;
  loop.panelTarget += 94;
  if (loop.panelTarget > 94) loop.panelTarget = 0;
}
