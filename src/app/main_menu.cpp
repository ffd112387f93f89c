#include "app/main_menu.h"

#include <string>

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/pad_input.h"
#include "shell/screen.h"
#include "app/replay/game_recording.h"
#include "app/replay/recorded_part.h"
#include "app/world/world_outbox.h"
#include "app/world/world_uploader.h"
#include "base/os/file_system.h"
#include "game/saved_game_files.h"
#include "app/version.h"
#include "shell/widgets.h"
#include "base/services/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "game/game_state.h"
#include "game/play_game.h"
#include "meta/game_over.h"
#include "meta/highscore_screen.h"
#include "meta/options_screen.h"

namespace {

constexpr int kButtonX = 384;
constexpr int kCaptionAlpha = 250;

struct MenuButton {
  int y;
  int captionY;
  const char* caption;
};
constexpr MenuButton kButtons[4] = {
    {250, 307, "spielen"}, {350, 407, "optionen"}, {450, 507, "highscore"}, {600, 657, "beenden"}};

struct MenuState {
  int captionWidth[4] = {};
};

void DrawCaptions(MenuState& menu) {
  for (int i = 0; i < 4; ++i) {
    menu.captionWidth[i] = DrawGlyphText(512 - menu.captionWidth[i] / 2, kButtons[i].captionY,
                                         kButtons[i].caption, kCaptionAlpha, 0);
  }
}

// Runs a game and what follows it. Answers true when the program is to end.
bool PlayAndFollow() {
  // Departure: every game is recorded into the player's replay folder.
  NoteWorldGameStart(FileSizeByName(kSavePath) > 0);
  GameRecording recording;
  const GameEnd end = PlayRecordedPart();
  const int row = end == GameEnd::Lost ? EnteredHighscoreRow() : -1;
  // Departure: the world table gets the games that entered the local one, with their parts.
  NoteWorldGameEnd(recording.Finish(row), end == GameEnd::Lost, row);
  WakeWorldUploads();
  switch (end) {
    case GameEnd::Lost:
      HighscoreScreen(1);
      return false;
    case GameEnd::FocusLost:
    case GameEnd::QuitRequested:
      return true;
    case GameEnd::Saved:
      return false;
  }
  return false;
}

}  // namespace

void RunMainMenu() {
  MenuState menu;
  SetCurrentScreen(Screen::Menu);
  // Never presented: the next PollFrameInput clears it. It only measures the captions so that
  // the first visible frame is already centred.
  Begin3D();
  DrawCaptions(menu);
  End3D();

  for (;;) {
    PollFrameInput();
    // Departure: a close request leaves as "beenden" does.
    if (KeyReleased(kKeyEscape) || PadBackReleased() || IsQuitRequested()) return;
    AdvanceAnimationTick();

    BeginDrawing(ScreenDrawTarget());
    DrawBackdrop(0);
    DrawFrameRate(10, 10);
    SetDrawMode(kDrawTransparentText);
    DrawTextAt(975, 750, MenuVersionText(), ComposeRGB(100, 100, 100));
    EndDrawing();

    Begin3D();
    for (int i = 0; i < 4; ++i) {
      if (DrawMenuButton(kButtonX, kButtons[i].y) != 2) continue;
      // The called screen runs its own loops; the menu then finishes this frame.
      switch (i) {
        case 0:
          if (CallScreen(Screen::Menu, PlayAndFollow)) {
            End3D();
            return;
          }
          break;
        case 1: CallScreen(Screen::Menu, OptionsScreen); break;
        case 2: CallScreen(Screen::Menu, [] { HighscoreScreen(0); }); break;
        default: End3D(); return;
      }
    }
    DrawSprite3DOpaque(Assets().TitleLogo, 256, 50);
    DrawCaptions(menu);
    const FrameInputState& in = FrameInput();
    // The pointer hides while the pad plays; the first mouse move brings it back.
    if (!PadDrives()) DrawSprite3DOpaque(Assets().MouseCursor, in.PointerX - 16, in.PointerY - 16);
    End3D();
    PresentFrame();
    // Departure: the world table's uploads go on in the background while the menu shows.
    PollWorldUploads();
    // Departure: a start-up without a second thread leaves the music until the menu shows.
    StartBackgroundMusicIfPending();
  }
}
