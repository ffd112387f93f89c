#include "shell/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/pad_input.h"
#include "base/services/random.h"
#include "base/services/system.h"
#include "base/text.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "shell/settings.h"

namespace {


struct FrameRateState {
  uint32_t previousStamp = 0;
  int32_t averageMs = 0;
};
FrameRateState& State() {
  static FrameRateState state;
  return state;
}

// Small letters advance as far as their capitals.
int AdvanceOf(unsigned char code) {
  const std::string upper = UpperCaseText(CharText(code));
  return Assets().GlyphAdvance[upper.empty() ? 0 : static_cast<unsigned char>(upper[0])];
}

}  // namespace

int DrawMenuButton(int x, int y) {
  const FrameInputState& in = FrameInput();
  const int slot = TakeHighlightSlot();
  // While the pad drives, its highlight stands where the pointer would: the same lit look,
  // and its fire button clicks.
  const bool inside = PadDrives() ? PadHighlights(slot)
                                  : in.PointerX > x + 10 && in.PointerX < x + 236 &&
                                        in.PointerY > y + 10 && in.PointerY < y + 60;
  if (!inside) {
    DrawSprite3DOpaque(Assets().ButtonNormal, x, y);
    return 0;
  }
  DrawSprite3DOpaque(Assets().ButtonLit, x, y);
  if (in.LeftPressFrames != 1) return 1;
  const intptr_t click = Assets().ClickSound;
  const intptr_t instance = PlaySoundObject(click, kSoundNewInstance);
  SetSoundVolume(click, GameSettings().ClickVolume, instance);
  return 2;
}

int DrawGlyphText(int x, int y, const std::string& text, int alpha, int wave) {
  const int start = x;
  y -= 32;
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    const intptr_t glyph = Assets().GlyphSprites[code];
    if (glyph != 0) DrawSprite3D(glyph, x, y, alpha);
    x += AdvanceOf(code) + 1;
    if (wave == 1) {
      y += 8;
      wave = 2;
    } else if (wave == 2) {
      y -= 8;
      wave = 1;
    }
  }
  return x - start + 16;
}

void DrawScoreText(int x, int y, const std::string& text) { DrawGlyphText(x, y, text, 200, 0); }

int DrawVolumeSlider(int x, int y, int value) {
  const Catalogue& a = Assets();
  const FrameInputState& in = FrameInput();
  DrawSprite3DOpaque(a.SliderArrow, x + 8, y + 16);
  DrawSprite3DOpaque(a.SliderArrow, x + 216, y + 16);
  const int slot = TakeHighlightSlot();
  if (PadDrives()) {
    // The highlighted slider shows both arrows lit; left/right step it, held they repeat at
    // the mouse's pace of one step per frame.
    if (PadHighlights(slot)) {
      DrawSprite3DOpaque(a.SliderArrowLit, x + 8, y + 16);
      DrawSprite3DOpaque(a.SliderArrowLit, x + 216, y + 16);
      const int step = PadHorizontalStep(1);
      if (step < 0) value = value <= 0 ? 0 : std::min(value, 101) - 1;
      if (step > 0) value = value >= 100 ? 100 : std::max(value, -1) + 1;
    }
  } else if (in.PointerY > y + 20 && in.PointerY < y + 52) {
    if (in.PointerX > x + 19 && in.PointerX < x + 29) {
      DrawSprite3DOpaque(a.SliderArrowLit, x + 8, y + 16);
      if (in.LeftHeld == 1) value = value - 1 < 0 ? 0 : value - 1;
    }
    if (in.PointerX > x + 227 && in.PointerX < x + 237) {
      DrawSprite3DOpaque(a.SliderArrowLit, x + 216, y + 16);
      if (in.LeftHeld == 1) value = value + 1 > 100 ? 100 : value + 1;
    }
  }
  DrawSprite3DOpaque(a.SliderTrack, x, y);
  // Halves go to the even neighbour (the default rounding mode). A damaged settings file may
  // hold any 32-bit volume: such a knob stays far off screen instead of overflowing the int.
  const double knob = std::clamp(std::nearbyint(x + value * 1.5 + 37), -1.0e6, 1.0e6);
  const int knobX = static_cast<int>(knob);
  DrawSprite3DOpaque(a.SliderKnob, knobX, y + 16);
  return value;
}

void DrawFrameRate(int x, int y) {
  FrameRateState& s = State();
  if (KeyHeld(kKeyF4) == 0) return;
  const uint32_t now = SystemTickCount();
  const auto frameTime = static_cast<int32_t>(now - s.previousStamp);
  s.averageMs = (4 * s.averageMs + frameTime) / 5;
  // An average of 0 ms has no rate: nothing is shown for that frame.
  if (s.averageMs != 0) DrawTextPlain(x, y, TextFromNumber(1000 / s.averageMs));
  s.previousStamp = SystemTickCount();
}
