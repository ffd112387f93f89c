// The running screen: the names scripts and recordings read, and a called screen handing its
// caller's screen back the moment it returns.
#include "shell/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"

namespace {

TEST(Screen, EachScreenKeepsTheNameScriptsAndRecordingsRead) {
  struct Case {
    Screen screen;
    const char* name;
  };
  const Case cases[] = {
      {Screen::None, ""},           {Screen::Menu, "menu"},       {Screen::Options, "options"},
      {Screen::Highscore, "highscore"}, {Screen::Loading, "loading"}, {Screen::Play, "play"},
      {Screen::Pause, "pause"},     {Screen::NameEntry, "nameentry"}, {Screen::Saving, "saving"},
  };
  headless::Reset();
  for (const Case& c : cases) {
    EXPECT_STREQ(ScreenName(c.screen), c.name);
    SetCurrentScreen(c.screen);
    EXPECT_EQ(CurrentScreen(), c.screen);
    EXPECT_EQ(headless::ShownScreen(), c.name);   // the platform hears the same name
  }
}

// Play calls its pause, and the pause a quiet save: each called screen shows its own, and its
// caller's comes back the moment it returns, also for the platform, with the answer passed on.
TEST(Screen, ACalledScreenHandsItsCallersScreenBackWithItsAnswer) {
  headless::Reset();
  SetCurrentScreen(Screen::Play);
  std::string seenInPause;
  const bool answer = CallScreen(Screen::Play, [&] {
    SetCurrentScreen(Screen::Pause);
    const int saved = CallScreen(Screen::Pause, [] {
      SetCurrentScreen(Screen::Saving);
      return 7;
    });
    EXPECT_EQ(saved, 7);
    seenInPause = headless::ShownScreen();
    return true;
  });
  EXPECT_TRUE(answer);
  EXPECT_EQ(seenInPause, "pause");
  EXPECT_EQ(CurrentScreen(), Screen::Play);
  EXPECT_EQ(headless::ShownScreen(), "play");

  // A caller whose screen was not showing when it called (play after a quiet save that failed)
  // still gets its own back.
  SetCurrentScreen(Screen::Saving);
  CallScreen(Screen::Play, [] { SetCurrentScreen(Screen::Pause); });
  EXPECT_EQ(CurrentScreen(), Screen::Play);
}

}  // namespace
