// Buttons, sliders, glyph text and the backdrop on a started game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/widgets.h"
#include "support/app_fixture.h"
#include "base/services/random.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "platform/headless.h"
#include "game/game_state.h"
#include "shell/settings.h"

namespace {

// Fixture helpers that set the pointer by hand and draw one widget inside its own Begin3D/End3D
// pair, so each call stands alone as one drawn frame.
class WidgetTest : public apptest::StartedGame {
 protected:
  // Writes the pointer straight into the frame input, without PollFrameInput; held sets the press
  // count to 2, a frame past the first, which the click test shows is not a click frame, so a held
  // button reports 1 rather than 2.
  static void PointAt(int x, int y, int held) {
    FrameInputState& in = MutableFrameInput();
    in.PointerX = x;
    in.PointerY = y;
    in.LeftHeld = held;
    in.LeftPressFrames = static_cast<int8_t>(held ? 2 : 0);
  }
  // Button answers 0 when the pointer is outside, 1 when it is inside and 2 on a click frame.
  static int Button(int x, int y) {
    Begin3D();
    const int result = DrawMenuButton(x, y);
    End3D();
    return result;
  }
  // The slider is drawn at 50,300; its arrows are probed at x 74 and 282 on row 336, and the value
  // it returns is the new setting.
  static int Slider(int value) {
    Begin3D();
    const int result = DrawVolumeSlider(50, 300, value);
    End3D();
    return result;
  }
};

// The sensitive area is the strict inner rectangle x+10 < px < x+236, y+10 < py < y+60.
TEST_F(WidgetTest, PointerOnTheInnerBorderIsOutside) {
  struct Case {
    int x, y, want;
  };
  // Each pair probes one edge of a button at 384,250: 394 (384+10) is outside and 395 inside, 620
  // (384+236) is outside and 619 inside, and likewise y 260/261 and 310/309; the last two cases
  // lie off the button.
  const Case cases[] = {{394, 290, 0}, {395, 290, 1}, {620, 290, 0}, {619, 290, 1},
                        {500, 260, 0}, {500, 261, 1}, {500, 310, 0}, {500, 309, 1},
                        {383, 249, 0}, {700, 500, 0}};
  for (const Case& c : cases) {
    PointAt(c.x, c.y, 0);
    EXPECT_EQ(Button(384, 250), c.want) << c.x << "," << c.y;
  }
}

// A held button clicks in its first frame and again only when the 8-bit counter wraps.
TEST_F(WidgetTest, OneClickPerPressUntilTheCounterWraps) {
  // The press goes through the headless backend, so PollFrameInput counts it frame by frame; the
  // expected clicks at frames 0 and 256 are the first frame and the frame where the 8-bit count
  // comes round again.
  SetMousePosition(500, 290);
  headless::InjectMouseButton(0, true);
  std::vector<int> clickFrames;
  int voicesAfterFirstClick = -1;
  for (int frame = 0; frame < 300; ++frame) {
    PollFrameInput();
    // The number of voices is taken just before the draw, so the difference counts only the sound
    // this click starts.
    const int voicesBefore = headless::VoicesPlaying();
    if (Button(384, 250) == 2) {
      clickFrames.push_back(frame);
      if (voicesAfterFirstClick < 0) voicesAfterFirstClick = headless::VoicesPlaying() - voicesBefore;
    }
    PresentFrame();
  }
  EXPECT_EQ(clickFrames, (std::vector<int>{0, 256}));
  EXPECT_EQ(voicesAfterFirstClick, 1);   // the click sound, as a new instance
  // After the release one poll is enough to clear both the held flag and the press count.
  headless::InjectMouseButton(0, false);
  PollFrameInput();
  EXPECT_EQ(FrameInput().LeftPressFrames, 0);
  EXPECT_EQ(FrameInput().LeftHeld, 0);
}

TEST_F(WidgetTest, SliderStepsOncePerHeldFrameAndClamps) {
  const int left = 74, right = 282, row = 336;
  struct Case {
    const char* name;
    int start, x, y, held, frames, want;
  };
  // A step moves the value by one per held frame and clamps only against the bound it moves
  // toward: 150 left gives 149, 150 right gives 100, -2000000000 right gives -1999999999, and an
  // untouched slider leaves even 2000000000 as it is.
  const Case cases[] = {
      {"left at 0 stays", 0, left, row, 1, 5, 0},
      {"right at 100 stays", 100, right, row, 1, 5, 100},
      {"left from 150", 150, left, row, 1, 1, 149},
      {"right from 150", 150, right, row, 1, 1, 100},
      {"right 30 frames", 50, right, row, 1, 30, 80},
      {"left 30 frames from 20", 20, left, row, 1, 30, 0},
      {"hovered, button up", 50, left, row, 0, 5, 50},
      {"held beside the arrow", 50, 80, row, 1, 5, 50},
      {"held on the row edge", 50, left, 320, 1, 5, 50},
      {"damaged file, huge value", 2000000000, 600, 600, 0, 1, 2000000000},
      {"damaged file, huge negative, right", -2000000000, right, row, 1, 1, -1999999999},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y, c.held);
    int value = c.start;
    // The value is carried from frame to frame: 50 held right for 30 frames gives 80, and 20 held
    // left for 30 frames stops at 0 after 20 of them.
    for (int i = 0; i < c.frames; ++i) value = Slider(value);
    EXPECT_EQ(value, c.want) << c.name;
  }
}

TEST_F(WidgetTest, HoveredArrowIsLit) {
  // Each draw clears the frame first, so the two copies differ only by the hover state.
  auto sliderPixels = [&](int x, int y) {
    ClearFrame(0);
    PointAt(x, y, 0);
    Slider(50);
    return apptest::BackBuffer();
  };
  const auto plain = sliderPixels(600, 600);
  const auto lit = sliderPixels(74, 336);
  bool leftArrowChanged = false;
  // The box 58..90 by 316..348 surrounds the left arrow at 74,336; pixels are indexed with a row
  // width of 1024, as AllBlack does.
  for (int y = 316; y < 348; ++y)
    for (int x = 58; x < 90; ++x) leftArrowChanged |= plain[y * 1024 + x] != lit[y * 1024 + x];
  EXPECT_TRUE(leftArrowChanged);
}

TEST_F(WidgetTest, GlyphTextWidthsAndBlankTexts) {
  const int* advance = Assets().GlyphAdvance;
  ClearFrame(0);
  Begin3D();
  // An empty text still answers 16, the width the text starts from before any glyph.
  EXPECT_EQ(DrawGlyphText(100, 100, "", 255, 0), 16);
  const std::string blanks = " .,!";
  int expected = 16;
  // Every character adds its advance plus one pixel; these four draw nothing, so the screen stays
  // black.
  for (char c : blanks) expected += advance[static_cast<unsigned char>(c)] + 1;
  EXPECT_EQ(DrawGlyphText(100, 100, blanks, 255, 1), expected);
  End3D();
  EXPECT_TRUE(apptest::AllBlack(apptest::BackBuffer(), 0, 0, 1024, 768));

  // Small letters advance as far as their capitals (ä as Ä); the wave does not change the width.
  const std::string word = "a\xE4Z";
  // The lower-case a and ä are measured with the advances of A and Ä; the three extra pixels are
  // one per character.
  const int wordWidth = advance['A'] + advance[0xC4] + advance['Z'] + 3 + 16;
  Begin3D();
  EXPECT_EQ(DrawGlyphText(100, 100, word, 255, 0), wordWidth);
  EXPECT_EQ(DrawGlyphText(100, 200, word, 255, 1), wordWidth);
  End3D();
  const auto pixels = apptest::BackBuffer();
  // Glyphs stand above their y, so the straight text fills rows 68 to 100.
  EXPECT_FALSE(apptest::AllBlack(pixels, 100, 68, 100 + wordWidth, 100));
  // Text stands on y: nothing below the base line of the straight text...
  EXPECT_TRUE(apptest::AllBlack(pixels, 0, 100, 1024, 168));
  // ...and the wave puts the second character 8 pixels lower.
  EXPECT_FALSE(apptest::AllBlack(pixels, 100, 200, 100 + wordWidth, 208));
}

// The menus only ever show pictures 5, 6 and 7, stacked 768 pixels apart.
TEST_F(WidgetTest, MenuBackdropOnlyShowsPicturesFiveToSeven) {
  const std::set<intptr_t> allowed = {UniversePicture(5), UniversePicture(6), UniversePicture(7)};
  // A set of three proves that the three picture handles differ.
  ASSERT_EQ(allowed.size(), 3u);
  const BackdropState& g = Backdrop();
  std::set<intptr_t> seen;
  int jumps = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    AdvanceAnimationTick();
    const int before = g.FirstBackdropY;
    DrawBackdrop(0);
    // The first picture's y only falls when it jumps from below the screen back above the other
    // picture.
    if (g.FirstBackdropY < before) ++jumps;
    ASSERT_TRUE(allowed.count(g.FirstBackdropPicture)) << frame;
    ASSERT_TRUE(allowed.count(g.SecondBackdropPicture)) << frame;
    ASSERT_EQ(g.FirstBackdropIndex, 0);
    ASSERT_EQ(g.SecondBackdropIndex, 0);
    // At every frame the two pictures stay exactly one screen height apart.
    ASSERT_EQ(std::abs(g.FirstBackdropY - g.SecondBackdropY), 768) << frame;
    ASSERT_LE(g.FirstBackdropY, 769);
    ASSERT_GE(g.FirstBackdropY, -768);
    seen.insert(g.FirstBackdropPicture);
    seen.insert(g.SecondBackdropPicture);
  }
  EXPECT_GE(jumps, 6);
  EXPECT_EQ(seen, allowed);
}

TEST_F(WidgetTest, PlayBackdropPicksAmongAllMaps) {
  const BackdropState& g = Backdrop();
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    BackdropState leaving = g;
    // A y of 769 is past the bottom, so this draw moves the first picture and picks a new index
    // for it.
    leaving.FirstBackdropY = 769;
    SetBackdrop(leaving);
    DrawBackdrop(1);
    ASSERT_GE(g.FirstBackdropIndex, 0);
    ASSERT_LE(g.FirstBackdropIndex, 7);
    ASSERT_EQ(g.FirstBackdropPicture, UniversePicture(g.FirstBackdropIndex));
    seen.insert(g.FirstBackdropIndex);
  }
  // The tests treat RandomUpTo(n) as giving 0 to n: eight indexes for a map count of 7, and
  // pictures 5 to 7 from RandomUpTo(2) in the menus.
  EXPECT_EQ(seen.size(), 8u);
}

// A jump draws from the generator as the game always has: one RandomUpTo(2) in the menus; in
// play RandomUpTo(MapCount), drawn once more only when it equals the other picture's index.
// The picks expected are those calls on the same seed; the generator's state afterwards tells
// how many draws the jump took, so a later random number of the game is not shifted.
TEST_F(WidgetTest, BackdropJumpDrawsFromTheGeneratorLikeTheModel) {
  const int32_t mapCount = GameSettings().MapCount;
  ASSERT_GE(mapCount, 7);
  constexpr uint32_t kSeed = 77;
  SeedRandomGenerator(kSeed);
  const int32_t menuPick = RandomUpTo(2);
  SeedRandomGenerator(kSeed);
  const int32_t play0 = RandomUpTo(mapCount);
  const int32_t play1 = RandomUpTo(mapCount);
  // other differs from play0 and stays within 0..mapCount, so it never forces a retry.
  const int32_t other = (play0 + 1) % (mapCount + 1);
  std::string afterDraws[3];   // the generator after 0, 1 and 2 draws
  SeedRandomGenerator(kSeed);
  // The state is recorded before each draw, so entry n is the generator after n draws.
  for (std::string& state : afterDraws) {
    state = RandomStateBytes();
    RandomUpTo(mapCount);
  }

  struct Case {
    const char* name;
    int inGame;
    int32_t firstY, secondY, firstIndex, secondIndex;
    int32_t wantFirstY, wantSecondY, wantFirstIndex, wantSecondIndex, wantPicture;
    int draws;
  };
  // In "menu, first leaves" the second picture moves from 1 to 2 and the first, at 769, jumps to
  // 2-768 = -766; at 768 nothing jumps, and both only move down by one.
  const Case cases[] = {
      {"menu, first leaves", 0, 769, 1, 3, 0, -766, 2, 0, 0, 5 + menuPick, 1},
      {"menu, at 768 stays", 0, 768, 0, 0, 0, 769, 1, 0, 0, -1, 0},
      {"play, no retry", 1, 769, 1, 0, other, -766, 2, play0, other, play0, 1},
      {"play, one retry", 1, 769, 1, 0, play0, -766, 2, play1, play0, play1, 2},
      {"play, second compares with first", 1, 1, 769, play0, 0, 2, -766, play0, play1, play1, 2},
  };
  const BackdropState& g = Backdrop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedRandomGenerator(kSeed);
    MutableFrameInput().AnimationTick = 1;  // HalfStep 1
    SetBackdrop(BackdropState{UniversePicture(c.firstIndex), UniversePicture(c.secondIndex), c.firstIndex,
                              c.secondIndex, c.firstY, c.secondY});
    BeginDrawing(ScreenDrawTarget());
    DrawBackdrop(c.inGame);
    EndDrawing();
    EXPECT_EQ(g.FirstBackdropY, c.wantFirstY);
    EXPECT_EQ(g.SecondBackdropY, c.wantSecondY);
    EXPECT_EQ(g.FirstBackdropIndex, c.wantFirstIndex);
    EXPECT_EQ(g.SecondBackdropIndex, c.wantSecondIndex);
    if (c.wantPicture >= 0) {
      // The picture checked is the one that started past 768, that is, the one that jumped.
      const intptr_t moved = c.firstY > 768 ? g.FirstBackdropPicture : g.SecondBackdropPicture;
      EXPECT_EQ(moved, UniversePicture(c.wantPicture));
    }
    EXPECT_TRUE(RandomStateBytes() == afterDraws[c.draws]) << "not " << c.draws << " draws";
  }
}

// The readout shows only while F4 is held.
TEST_F(WidgetTest, FrameRateShowsWhileF4IsHeld) {
  // The pixels are copied before PresentFrame ends the frame; only the top-left 200 by 60 area
  // around the readout at 10,10 is examined.
  auto readout = [] {
    PollFrameInput();
    BeginDrawing(ScreenDrawTarget());
    DrawFrameRate(10, 10);
    EndDrawing();
    const auto pixels = apptest::BackBuffer();
    PresentFrame();
    return !apptest::AllBlack(pixels, 0, 0, 200, 60);
  };
  EXPECT_FALSE(readout());
  headless::InjectKey(kKeyF4, true);
  for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(readout()) << frame;
  headless::InjectKey(kKeyF4, false);
  EXPECT_FALSE(readout());
}

// The tick runs 1 to 5 and back to 0, and over twelve ticks HalfStep moves six pixels, half a
// pixel per tick on average.
TEST_F(WidgetTest, AnimationTickCyclesAndHalfStepMovesHalfAPixel) {
  MutableFrameInput().AnimationTick = 0;
  int moved = 0;
  std::string ticks;
  for (int i = 0; i < 12; ++i) {
    AdvanceAnimationTick();
    ticks += std::to_string(FrameInput().AnimationTick);
    moved += HalfStep();
  }
  EXPECT_EQ(ticks, "123450123450");
  EXPECT_EQ(moved, 6);
}

}  // namespace
