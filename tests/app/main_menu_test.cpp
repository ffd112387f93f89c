// The main menu's first presented frame already has its captions centred.
#include <gtest/gtest.h>

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "app/main_menu.h"
#include "shell/widgets.h"
#include "support/app_fixture.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "platform/headless.h"
#include "game/game_state.h"

namespace {

class MainMenuTest : public apptest::StartedGame {};

TEST_F(MainMenuTest, CaptionsAreCentredFromTheFirstPresentedFrame) {
  // A black backdrop, so that the frame holds only the menu's own pictures.
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropPicture = 0;
  backdrop.SecondBackdropPicture = 0;
  SetBackdrop(backdrop);
  // The hook numbers frames as they are presented, so the frame after those already shown is the
  // menu's first one.
  const uint64_t firstMenuFrame = headless::FramesPresented() + 1;
  std::vector<uint32_t> first;
  headless::SetPresentHook([&](uint64_t frame) {
    if (frame == firstMenuFrame) first = apptest::BackBuffer();
  });
  // Escape goes down on the menu's first frame and up on the next, which ends RunMainMenu. Both
  // hooks are cleared afterwards so the frames drawn below are neither captured nor given keys.
  headless::SetPumpHook([&](uint64_t frame) {
    if (frame == firstMenuFrame) headless::InjectKey(kKeyEscape, true);
    if (frame == firstMenuFrame + 1) headless::InjectKey(kKeyEscape, false);
  });
  RunMainMenu();
  headless::SetPumpHook(nullptr);
  headless::SetPresentHook(nullptr);
  ASSERT_EQ(first.size(), 1024u * 768u);

  // The same button without its caption, and the caption's measured width.
  MutableFrameInput().PointerX = 512;
  MutableFrameInput().PointerY = 350;
  ClearFrame(0);
  Begin3D();
  DrawMenuButton(384, 250);
  const int width = DrawGlyphText(0, 700, "spielen", 250, 0);
  End3D();
  const auto button = apptest::BackBuffer();

  // Only pixels that differ from the captionless frame belong to the caption. maxX stays at -1
  // when none differ.
  int minX = 1024, maxX = -1;
  for (int y = 275; y < 307; ++y) {
    for (int x = 384; x < 640; ++x) {
      if (first[y * 1024 + x] != button[y * 1024 + x]) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  }
  ASSERT_GE(maxX, 0) << "no caption drawn";
  // For example, a width of 200 gives captionX 412: minX must lie in 412..420 and maxX below 604.
  const int captionX = 512 - width / 2;
  EXPECT_GE(minX, captionX);
  EXPECT_LE(minX, captionX + 8);
  EXPECT_LT(maxX, captionX + width - 16 + 8);
}

}  // namespace
