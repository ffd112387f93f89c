// Whole frames of play on the stand-in sprites: what ends a game, the pointer bounds and the
// pause, driven through the headless backend's input.
#include <gtest/gtest.h>

#include "app/screen.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/headless.h"
#include "game/play_game.h"
#include "game_fixture.h"

namespace {

class PlayFrameTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NE(InitKeyboard(), 0);
    ASSERT_NE(InitMouse(), 0);
    SetMousePosition(512, 700);
    SetCurrentScreen("play");
    Game().NextBossScore = 100;
    Game().ItemX = 100;
    Game().ItemY = 100;   // away from the ship
    Game().ItemKind = 1;
    loop_.nextRandomEvent = 0xFFFFFFFFu;
  }
  void TearDown() override {
    headless::SetPumpHook(nullptr);
    ShutdownKeyboard();
    ShutdownMouse();
    GameFixture::TearDown();
  }
  PlayLoop loop_;
};

TEST_F(PlayFrameTest, LostShipEndsTheLoopOnlyAfterItsFrameIsPresented) {
  Game().HitPoints = 0;
  uint64_t before = headless::FramesPresented();
  PlayFrame(loop_);
  EXPECT_TRUE(loop_.ended);
  EXPECT_FALSE(loop_.escape);
  EXPECT_EQ(headless::FramesPresented(), before + 1);
  ASSERT_EQ(ExplosionCount(), 1);
  // Made at the ship and already drawn once in that frame.
  EXPECT_EQ(Explosions()[0].X, 512);
  EXPECT_EQ(Explosions()[0].Life, 250);
}

TEST_F(PlayFrameTest, EscapeReleasedEndsWithTheEscapeFlag) {
  headless::InjectKey(kKeyEscape, true);
  PlayFrame(loop_);
  EXPECT_FALSE(loop_.ended);
  headless::InjectKey(kKeyEscape, false);
  PlayFrame(loop_);
  EXPECT_TRUE(loop_.ended);
  EXPECT_TRUE(loop_.escape);
}

TEST_F(PlayFrameTest, PointerStaysWithin12And1012) {
  headless::InjectMouseMotion(-2000, 0);
  PlayFrame(loop_);
  EXPECT_EQ(FrameInput().PointerX, 12);
  EXPECT_EQ(MouseX(), 12);
  EXPECT_EQ(Game().SoundPan, -50);   // taken before the bound, from the pointer at 0
  headless::InjectMouseMotion(3000, 0);
  PlayFrame(loop_);
  EXPECT_EQ(FrameInput().PointerX, 1012);
  EXPECT_EQ(MouseX(), 1012);
}

TEST_F(PlayFrameTest, GaugeAndPanelKeysActOnRelease) {
  GameSettings().CompactGauges = 0;
  GameSettings().PanelHidden = 0;
  SelectGaugeSize(false);
  headless::InjectKey(kKeyL, true);
  headless::InjectKey(kKeyS, true);
  PlayFrame(loop_);
  EXPECT_FALSE(GaugesCompact());
  headless::InjectKey(kKeyL, false);
  headless::InjectKey(kKeyS, false);
  PlayFrame(loop_);
  EXPECT_TRUE(GaugesCompact());
  EXPECT_EQ(GameSettings().CompactGauges, 1);
  EXPECT_EQ(loop_.panelTarget, 94);
  EXPECT_EQ(loop_.panelPosition, 1);   // one pixel per frame
  EXPECT_EQ(GameSettings().PanelHidden, 1);
}

TEST_F(PlayFrameTest, PauseFromPReleasedToSpaceReleasedPresentsOneFrame) {
  int pauseCalls = 0;
  headless::SetPumpHook([&](uint64_t) {
    if (std::string(CurrentScreen()) != "pause") return;
    ++pauseCalls;
    // Several reads happen per pass of the pause loop; the changes are spread over passes.
    if (pauseCalls == 1) headless::InjectKey(kKeySpace, true);
    if (pauseCalls == 2) headless::InjectMouseMotion(-300, 0);
    if (pauseCalls == 7) headless::InjectKey(kKeySpace, false);
  });
  headless::InjectKey(kKeyP, true);
  PlayFrame(loop_);
  EXPECT_EQ(pauseCalls, 0);   // holding P pauses nothing
  headless::InjectKey(kKeyP, false);
  uint64_t before = headless::FramesPresented();
  Game().ResumeDelay = 0;
  PlayFrame(loop_);
  EXPECT_GE(pauseCalls, 7);
  EXPECT_EQ(headless::FramesPresented(), before + 1);
  EXPECT_EQ(MouseX(), 512);   // the pointer comes back to where the pause began
  EXPECT_STREQ(CurrentScreen(), "play");
  EXPECT_FALSE(loop_.ended);
}

}  // namespace
