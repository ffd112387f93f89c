#include "meta/options_screen.h"

#include <string>

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/pad_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"
#include "base/services/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "shell/settings.h"

namespace {

constexpr int kSliderLabelAlpha = 255;
constexpr int kButtonLabelAlpha = 250;
const std::string kCredits = "Programmierung, Grafik und Sound von ";
const std::string kAuthor = "dem Varnex-Team";

struct Label {
  const char* text;
  int centreX;
  int y;
  int alpha;
};
// The four slider labels, then the two button labels, then the world table's and the flashes'
// labels. "HINTERGUNDMUSIK" is the screen's own spelling and stays as it is.
constexpr int kLabelCount = 8;
constexpr Label kLabels[kLabelCount] = {
    {"HINTERGUNDMUSIK", 178, 275, kSliderLabelAlpha}, {"KLICKS", 178, 475, kSliderLabelAlpha},
    {"SCHUSS", 846, 275, kSliderLabelAlpha},          {"TREFFER", 846, 475, kSliderLabelAlpha},
    {"standart", 512, 457, kButtonLabelAlpha},        {"zur\xFC" "ck", 512, 657, kButtonLabelAlpha},
    {"WELTBESTENLISTE", 846, 600, kSliderLabelAlpha}, {"BILDSCHIRMBLITZE", 178, 600, kSliderLabelAlpha}};
constexpr int kWorldTableLabel = 6;
constexpr int kFlashesLabel = 7;
// Departure: the world table's switch, under the right sliders; drawn last, so that the pad's
// highlight reaches the screen's own widgets in their old order.
constexpr int kWorldTableButtonX = 718;
constexpr int kWorldTableButtonY = 610;
const char* const kWorldTableOn = "an";
const char* const kWorldTableOff = "aus";

// Departure: the flashes' switch, under the left sliders as the world table's is under the right
// ones; a click steps "an", "reduziert", "aus" and back to "an".
constexpr int kFlashesButtonX = 50;
constexpr int kFlashesButtonY = 610;

struct OptionsState {
  int labelWidth[kLabelCount] = {};
  int switchWidth = 0;    // "an" or "aus", as drawn last frame
  int flashesWidth = 0;   // "an", "reduziert" or "aus", as drawn last frame
};

void DrawLabels(OptionsState& options, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const Label& label = kLabels[i];
    options.labelWidth[i] =
        DrawGlyphText(label.centreX - options.labelWidth[i] / 2, label.y, label.text, label.alpha, 0);
  }
}

// Departure: "Weltbestenliste: an / aus" as the other options are drawn, "WELTBESTENLISTE" over
// its button with the caption "an" or "aus": the glyph font has no ":" or "/".
void DrawWorldTableSwitch(OptionsState& options) {
  DrawLabels(options, kWorldTableLabel, kWorldTableLabel);
  const char* caption = GameSettings().WorldTableOn != 0 ? kWorldTableOn : kWorldTableOff;
  options.switchWidth = DrawGlyphText(kWorldTableButtonX + 128 - options.switchWidth / 2, kWorldTableButtonY + 57,
                                      caption, kButtonLabelAlpha, 0);
}

void DrawFlashesSwitch(OptionsState& options) {
  DrawLabels(options, kFlashesLabel, kFlashesLabel);
  options.flashesWidth = DrawGlyphText(kFlashesButtonX + 128 - options.flashesWidth / 2, kFlashesButtonY + 57,
                                       ScreenFlashesWord(GameSettings().Flashes), kButtonLabelAlpha, 0);
}

ScreenFlashes NextFlashes(ScreenFlashes flashes) {
  switch (flashes) {
    case ScreenFlashes::On: return ScreenFlashes::Reduced;
    case ScreenFlashes::Reduced: return ScreenFlashes::Off;
    case ScreenFlashes::Off: return ScreenFlashes::On;
  }
  return ScreenFlashes::On;
}

void DrawCredits() {
  const std::string line = kCredits + kAuthor;
  DrawTextAt(512 - TextPixelWidth(line) / 2, 710, line, ComposeRGB(250, 250, 0));
}

// One pass of the screen; false when it is left.
bool OptionsFrame(OptionsState& options) {
  PollFrameInput();
  // Departure: a close request leaves the screen as Escape does.
  if (KeyReleased(kKeyEscape) || PadBackReleased() || IsQuitRequested()) return false;
  AdvanceAnimationTick();

  BeginDrawing(ScreenDrawTarget());
  DrawBackdrop(0);
  SetDrawMode(kDrawTransparentText);
  DrawCredits();
  DrawFrameRate(10, 10);
  EndDrawing();

  Settings settings = GameSettings();
  const Catalogue& assets = Assets();
  Begin3D();
  settings.MusicVolume = DrawVolumeSlider(50, 300, settings.MusicVolume);
  ApplyMusicVolume(settings.MusicVolume);
  settings.ClickVolume = DrawVolumeSlider(50, 500, settings.ClickVolume);
  settings.ShotVolume = DrawVolumeSlider(718, 300, settings.ShotVolume);
  // Edited and saved like the others; no sound of the game plays at this volume.
  settings.HitVolume = DrawVolumeSlider(718, 500, settings.HitVolume);
  SetGameSettings(settings);
  DrawLabels(options, 0, 3);

  if (DrawMenuButton(384, 400) == 2) {
    settings.MusicVolume = 25;
    settings.ClickVolume = 25;
    settings.ShotVolume = 50;
    settings.HitVolume = 75;
  }
  SetGameSettings(settings);
  if (DrawMenuButton(384, 600) == 2) {
    End3D();
    return false;
  }
  DrawLabels(options, 4, 5);
  if (DrawMenuButton(kWorldTableButtonX, kWorldTableButtonY) == 2) {
    settings.WorldTableOn = settings.WorldTableOn != 0 ? 0 : 1;
    SetGameSettings(settings);
  }
  DrawWorldTableSwitch(options);
  if (DrawMenuButton(kFlashesButtonX, kFlashesButtonY) == 2) {
    settings.Flashes = NextFlashes(settings.Flashes);
    SetGameSettings(settings);
  }
  DrawFlashesSwitch(options);
  DrawSprite3DOpaque(assets.TitleLogo, 256, 50);
  const FrameInputState& in = FrameInput();
  // The pointer hides while the pad plays; the first mouse move brings it back.
  if (!PadDrives()) DrawSprite3DOpaque(assets.MouseCursor, in.PointerX - 16, in.PointerY - 16);
  End3D();
  PresentFrame();
  return true;
}

}  // namespace

void OptionsScreen() {
  SetCurrentScreen(Screen::Options);
  OptionsState options;
  // Measuring batch, never presented: the first visible frame is already centred.
  Begin3D();
  DrawLabels(options, 0, 5);
  DrawWorldTableSwitch(options);
  DrawFlashesSwitch(options);
  End3D();
  while (OptionsFrame(options)) {
  }
  PollFrameInput();
}
