// Whole frames of play on the stand-in sprites: what ends a game, the pointer bounds and the
// pause, driven through the headless backend's input.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "shell/backdrop.h"
#include "shell/screen.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "platform/headless.h"
#include "game/play_game.h"
#include "game/saved_game_screens.h"
#include "game_fixture.h"
#include "support/temp_folder.h"

namespace {

class PlayFrameTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NE(InitKeyboard(), 0);
    ASSERT_NE(InitMouse(), 0);
    SetMousePosition(512, 700);
    SetCurrentScreen(Screen::Play);
    MutableGame().NextBossScore = 100;
    MutableGame().ItemX = 100;
    MutableGame().ItemY = 100;   // away from the ship
    MutableGame().ItemKind = 1;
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
  MutableGame().HitPoints = 0;
  uint64_t before = headless::FramesPresented();
  PlayFrame(loop_);
  EXPECT_TRUE(loop_.ended);
  EXPECT_EQ(loop_.end, GameEnd::Lost);
  EXPECT_EQ(headless::FramesPresented(), before + 1);
  ASSERT_EQ(ExplosionCount(), 1);
  // Made at the ship and already drawn once in that frame.
  EXPECT_EQ(Explosions()[0].X, 512);
  EXPECT_EQ(Explosions()[0].Life, 250);
}

TEST_F(PlayFrameTest, EscapeReleasedEndsAsSaved) {
  headless::InjectKey(kKeyEscape, true);
  PlayFrame(loop_);
  EXPECT_FALSE(loop_.ended);
  headless::InjectKey(kKeyEscape, false);
  PlayFrame(loop_);
  EXPECT_TRUE(loop_.ended);
  EXPECT_EQ(loop_.end, GameEnd::Saved);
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
  SetGameSettings(Settings{.CompactGauges = 0, .PanelHidden = 0});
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

// The visitor, the boss and the stage enemy of one frame draw from the generator in this order:
// visitor x, next visitor time, boss x, stage enemy type, stage enemy x.
TEST_F(PlayFrameTest, RandomCallsOfOneFrameComeInLoopOrder) {
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropY = 0;   // no backdrop picture is due for a new one
  backdrop.SecondBackdropY = -768;
  SetBackdrop(backdrop);
  MutableGame().Score = 250;
  MutableGame().NextBossScore = 100;
  MutableGame().SpawnStage = 3;
  headless::SetTickCount(5000);
  loop_.nextRandomEvent = 4999;   // earlier than the tick count: the visitor is due

  SeedRandomGenerator(77);
  int visitorX = 25 + RandomUpTo(974);
  uint32_t nextEvent = 5000 + static_cast<uint32_t>(RandomUpTo(20000)) + 2000;
  int bossX = 25 + RandomUpTo(974);
  int stageType = RandomUpTo(3);
  int stageX = 25 + RandomUpTo(974);

  SeedRandomGenerator(77);
  PlayFrame(loop_);
  std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  EXPECT_EQ(enemies[0].Type, 14);
  EXPECT_EQ(enemies[0].X, visitorX);
  EXPECT_EQ(loop_.nextRandomEvent, nextEvent);
  EXPECT_EQ(enemies[1].Type, 12);
  EXPECT_EQ(enemies[1].X, bossX);
  EXPECT_EQ(enemies[2].Type, stageType);
  EXPECT_EQ(enemies[2].X, stageX);
  EXPECT_EQ(Game().Level, 3);
  EXPECT_EQ(Game().NextBossScore, 200);
  EXPECT_EQ(Game().SpawnStage, 4);
}

TEST_F(PlayFrameTest, VisitorWaitsUntilItsTimeIsStrictlyEarlier) {
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropY = 0;
  backdrop.SecondBackdropY = -768;
  SetBackdrop(backdrop);
  headless::SetTickCount(5000);
  loop_.nextRandomEvent = 5000;   // not earlier than the tick count
  PlayFrame(loop_);
  EXPECT_EQ(EnemyCount(), 0);
  EXPECT_EQ(loop_.nextRandomEvent, 5000u);
}

TEST_F(PlayFrameTest, PauseFromPReleasedToSpaceReleasedPresentsOneFrame) {
  int pauseCalls = 0;
  headless::SetPumpHook([&](uint64_t) {
    if (CurrentScreen() != Screen::Pause) return;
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
  MutableGame().ResumeDelay = 0;
  PlayFrame(loop_);
  EXPECT_GE(pauseCalls, 7);
  EXPECT_EQ(headless::FramesPresented(), before + 1);
  EXPECT_EQ(MouseX(), 512);   // the pointer comes back to where the pause began
  EXPECT_EQ(CurrentScreen(), Screen::Play);
  EXPECT_FALSE(loop_.ended);
}

// A focus loss in play always saves quietly. The desktop then ends play; where the program
// cannot end on its own (the page) the game waits in its pause, shows the banner once the
// display is back, and Space resumes it without the save (the game goes on from there).
TEST_F(PlayFrameTest, FocusLossSavesThenEndsOrWaitsInThePause) {
  for (const bool keepsPlay : {false, true}) {
    SCOPED_TRACE(keepsPlay ? "page" : "desktop");
    test_support::TempFolder folder;
    test_support::WorkingFolder working(folder.path());
    std::filesystem::create_directory("Varnex Data");
    test_support::WriteBytes("VarnexIcon.png", "\x89PNG icon");
    headless::SetKeepsPlayOnFocusLoss(keepsPlay);
    loop_ = PlayLoop{};
    loop_.nextRandomEvent = 0xFFFFFFFFu;
    SetCurrentScreen(Screen::Play);

    int passes = 0;
    bool savedInPause = false;
    headless::SetPumpHook([&](uint64_t) {
      if (CurrentScreen() != Screen::Pause) return;
      ++passes;
      if (passes == 1) savedInPause = std::filesystem::exists("Varnex Data/Save.dat");
      if (passes == 3) headless::InjectFocus(true);
      if (passes == 6) headless::InjectKey(kKeySpace, true);
      if (passes == 9) headless::InjectKey(kKeySpace, false);
    });
    headless::InjectFocus(false);
    const uint64_t before = headless::FramesPresented();
    PlayFrame(loop_);
    headless::SetPumpHook(nullptr);

    if (!keepsPlay) {
      EXPECT_TRUE(loop_.ended);
      EXPECT_EQ(loop_.end, GameEnd::FocusLost);
      EXPECT_TRUE(std::filesystem::exists("Varnex Data/Save.dat"));
      EXPECT_EQ(passes, 0);
      headless::InjectFocus(true);
      continue;
    }
    EXPECT_FALSE(loop_.ended);
    EXPECT_TRUE(savedInPause);
    EXPECT_GE(passes, 9);
    EXPECT_FALSE(std::filesystem::exists("Varnex Data/Save.dat"));
    EXPECT_EQ(headless::FramesPresented(), before + 1);   // only the banner, once back
    EXPECT_EQ(CurrentScreen(), Screen::Play);
    EXPECT_EQ(headless::ShownScreen(), "play");
  }
  headless::SetKeepsPlayOnFocusLoss(false);
}

// On the page a pause that loses the focus saves the game (a phone may close a tab left in the
// background); Space after the focus came back drops that save, and the game goes on.
TEST_F(PlayFrameTest, APauseThatLosesTheFocusSavesWhereTheProgramCannotEnd) {
  test_support::TempFolder folder;
  test_support::WorkingFolder working(folder.path());
  std::filesystem::create_directory("Varnex Data");
  test_support::WriteBytes("VarnexIcon.png", "\x89PNG icon");
  headless::SetKeepsPlayOnFocusLoss(true);
  int passes = 0;
  bool savedWhileAway = false;
  headless::SetPumpHook([&](uint64_t) {
    if (CurrentScreen() != Screen::Pause) return;
    ++passes;
    if (passes == 2) headless::InjectFocus(false);
    if (passes == 5) savedWhileAway = std::filesystem::exists("Varnex Data/Save.dat");
    if (passes == 6) headless::InjectFocus(true);
    if (passes == 9) headless::InjectKey(kKeySpace, true);
    if (passes == 12) headless::InjectKey(kKeySpace, false);
  });
  headless::InjectKey(kKeyP, true);
  PlayFrame(loop_);
  headless::InjectKey(kKeyP, false);
  MutableGame().ResumeDelay = 0;
  PlayFrame(loop_);
  headless::SetPumpHook(nullptr);
  headless::SetKeepsPlayOnFocusLoss(false);
  EXPECT_TRUE(savedWhileAway);
  EXPECT_FALSE(loop_.ended);
  EXPECT_FALSE(std::filesystem::exists("Varnex Data/Save.dat"));
  EXPECT_EQ(CurrentScreen(), Screen::Play);
}

// Escape, the lost ship and a focus loss can meet in one frame, and play ends once: as the quiet
// save of the focus loss when it let play end, else as the lost ship, else as Escape. A quiet
// save that fails ends nothing (the game waits in its pause), so Escape or the ship decide.
TEST_F(PlayFrameTest, PlayEndsOnceWhenEscapeTheLostShipAndAFocusLossMeet) {
  enum class Focus { Kept, LostAndSaved, LostSaveFails };
  struct Case {
    bool escape;
    bool shipDestroyed;
    Focus focus;
    std::optional<GameEnd> end;
  };
  const Case cases[] = {
      {false, false, Focus::Kept, std::nullopt},
      {true, false, Focus::Kept, GameEnd::Saved},
      {false, true, Focus::Kept, GameEnd::Lost},
      {true, true, Focus::Kept, GameEnd::Lost},
      {false, false, Focus::LostAndSaved, GameEnd::FocusLost},
      {true, false, Focus::LostAndSaved, GameEnd::FocusLost},
      {false, true, Focus::LostAndSaved, GameEnd::FocusLost},
      {true, true, Focus::LostAndSaved, GameEnd::FocusLost},
      {false, false, Focus::LostSaveFails, std::nullopt},
      {true, false, Focus::LostSaveFails, GameEnd::Saved},
      {false, true, Focus::LostSaveFails, GameEnd::Lost},
      {true, true, Focus::LostSaveFails, GameEnd::Lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "escape " << c.escape << ", ship destroyed " << c.shipDestroyed
                                    << ", focus " << static_cast<int>(c.focus));
    test_support::TempFolder folder;
    test_support::WorkingFolder working(folder.path());
    // Without the data folder the quiet save cannot be written.
    if (c.focus != Focus::LostSaveFails) std::filesystem::create_directory("Varnex Data");
    test_support::WriteBytes("VarnexIcon.png", "\x89PNG icon");
    EmptyGameplayLists();
    MutableGame().HitPoints = 100;
    loop_ = PlayLoop{};
    loop_.nextRandomEvent = 0xFFFFFFFFu;
    SetCurrentScreen(Screen::Play);
    // A frame before: Escape goes down in it, and its pumps are counted. A window without the
    // focus reads no keys, so the focus goes at the frame's last pump, its present's, after
    // the input was read.
    int pumps = 0;
    headless::SetPumpHook([&](uint64_t) { ++pumps; });
    if (c.escape) headless::InjectKey(kKeyEscape, true);
    PlayFrame(loop_);
    ASSERT_FALSE(loop_.ended);
    const int presentPump = pumps;
    if (c.escape) headless::InjectKey(kKeyEscape, false);

    if (c.shipDestroyed) MutableGame().HitPoints = 0;
    pumps = 0;
    int pausePasses = 0;
    headless::SetPumpHook([&](uint64_t) {
      if (++pumps == presentPump && c.focus != Focus::Kept) headless::InjectFocus(false);
      if (CurrentScreen() != Screen::Pause) return;
      ++pausePasses;
      if (pausePasses == 1) headless::InjectFocus(true);
      if (pausePasses == 3) headless::InjectKey(kKeySpace, true);
      if (pausePasses == 6) headless::InjectKey(kKeySpace, false);
    });
    PlayFrame(loop_);
    headless::SetPumpHook(nullptr);
    headless::InjectFocus(true);

    EXPECT_EQ(loop_.ended, c.end.has_value());
    if (c.end) {
      EXPECT_EQ(loop_.end, *c.end);
    }
    // The explosion begins however play ends, and only a failed save pauses.
    EXPECT_EQ(ExplosionCount(), c.shipDestroyed ? 1 : 0);
    EXPECT_EQ(pausePasses > 0, c.focus == Focus::LostSaveFails);
    EXPECT_EQ(std::filesystem::exists("Varnex Data/Save.dat"), c.focus == Focus::LostAndSaved);
    EXPECT_EQ(CurrentScreen(), c.focus == Focus::LostAndSaved ? Screen::Saving : Screen::Play);
  }
}

}  // namespace
