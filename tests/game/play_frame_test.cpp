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

// The effects' timers count down once a frame, after their pictures: a glow is drawn at the
// alpha it had, a last frame of double score still shows its icon, and what the item gives
// in this frame counts from this frame on (the reflector's count comes before the item, the
// double score's after it).
TEST_F(PlayFrameTest, EffectTimersCountDownAfterTheirPicturesOncePerFrame) {
  constexpr uint32_t kGlow = 0x30D050, kReflector = 0xD05030, kIcon = 0x5030D0;
  Catalogue assets = Assets();
  assets.ShieldBubble = gametest::TransformedSprite(64, 64, kGlow);
  assets.ReflectorBubble = gametest::TransformedSprite(64, 64, kReflector);
  assets.DoubleScoreIcon = gametest::TransformedSprite(32, 32, kIcon);
  UseCatalogue(assets);
  // Red in the low byte, as the stand-ins are given, at (x, y) of the presented frame.
  auto shown = [](int x, int y) {
    int width = 0, height = 0;
    const std::vector<uint32_t>& frame = headless::LastFrame(&width, &height);
    const uint32_t p = frame[static_cast<size_t>(y * width + x)] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  };
  struct Case {
    const char* what;
    int32_t hitFlash, shield, reflector, doubleScore, itemKind;
    int32_t hitFlashAfter, reflectorAfter, doubleScoreAfter;
    uint32_t bubbleColour;   // at the bubble's corner beside the ship, 0: none of the two
    bool icon;
  };
  const Case cases[] = {
      {"glow of a hit", 255, 50, 0, 0, 1, 250, 0, 0, kGlow, false},
      {"glow without a shield", 255, 0, 0, 0, 1, 250, 0, 0, 0, false},
      {"reflector", 0, 50, 256, 0, 1, 0, 255, 0, kReflector, false},
      {"last reflector frame", 0, 50, 1, 0, 1, 0, 0, 0, 0, false},
      {"last double score frame", 0, 50, 0, 1, 1, 0, 0, 0, 0, true},
      {"double score taken", 0, 50, 0, 0, 2, 0, 0, 499, 0, true},
      {"reflector taken", 0, 50, 0, 0, 6, 0, 550, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState& game = MutableGame();
    game.HitFlash = c.hitFlash;
    game.Shield = c.shield;
    game.ReflectorFrames = c.reflector;
    game.DoubleScoreFrames = c.doubleScore;
    game.ItemKind = c.itemKind;
    // Kind 1 falls far away; the others fall onto the ship in this frame.
    game.ItemX = c.itemKind == 1 ? 100 : 512;
    game.ItemY = c.itemKind == 1 ? 100 : 700;
    PlayFrame(loop_);
    EXPECT_EQ(Game().HitFlash, c.hitFlashAfter);
    EXPECT_EQ(Game().ReflectorFrames, c.reflectorAfter);
    EXPECT_EQ(Game().DoubleScoreFrames, c.doubleScoreAfter);
    const uint32_t corner = shown(512 - 30, 672);   // beside the ship's body, under both bubbles
    if (c.bubbleColour != 0) {
      EXPECT_EQ(corner, c.bubbleColour);
    } else {
      EXPECT_NE(corner, kGlow);
      EXPECT_NE(corner, kReflector);
    }
    EXPECT_EQ(shown(970, 130) == kIcon, c.icon);
  }
}

}  // namespace
