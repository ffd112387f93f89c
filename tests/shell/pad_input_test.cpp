// The pad's highlight in the screens: it starts afresh on every screen, the menu's too when the
// menu shows again after a screen it called.
#include "shell/pad_input.h"

#include <gtest/gtest.h>

#include "engine/input/gamepad.h"
#include "platform/headless.h"
#include "shell/screen.h"

namespace {

// One frame of a screen with `slots` widgets, as PollFrameInput and the widgets see it.
void Frame(int slots, bool* highlighted = nullptr, int at = 0) {
  PollGamepad();
  UpdatePadInput(false);
  for (int i = 0; i < slots; ++i) {
    const int slot = TakeHighlightSlot();
    if (highlighted && slot == at) *highlighted = PadHighlights(slot);
  }
}

TEST(PadInput, TheMenuShownAgainAfterACalledScreenStartsItsHighlightAfresh) {
  headless::Reset();
  ASSERT_EQ(InitGamepad(""), 1);
  headless::InjectPadConnected(true);
  SetCurrentScreen(Screen::Menu);
  bool onFirst = false, onSecond = false;
  Frame(4, &onFirst, 0);   // the pad's first use shows the highlight on the first button
  EXPECT_TRUE(onFirst);
  headless::InjectPadButton(kPadDown, true);
  Frame(4, &onSecond, 1);
  EXPECT_TRUE(onSecond);
  headless::InjectPadButton(kPadDown, false);
  Frame(4);

  CallScreen(Screen::Menu, [] {
    SetCurrentScreen(Screen::Options);
    Frame(6);
  });
  onFirst = onSecond = false;
  Frame(4, &onFirst, 0);
  EXPECT_TRUE(onFirst);
  EXPECT_FALSE(PadHighlights(1));
  ShutdownGamepad();
}

}  // namespace
