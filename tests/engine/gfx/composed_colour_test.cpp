// The game names its colours with ComposeRGB and hands them to the clear, the boxes, the texts
// and the key colour; the back buffer holds x8r8g8b8. Whichever way a colour goes, the player
// must see the colour that was composed, never its red and blue swapped.
#include "base/services/system.h"

#include <algorithm>

#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "gfx_test_support.h"

namespace gfxtest {
namespace {

struct GameColour {
  const char* name;
  int32_t red, green, blue;
  int Composed() const { return static_cast<int>(ComposeRGB(red, green, blue)); }
  uint32_t Shown() const {
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
  }
};

// The colours the game composes, and one whose three parts all differ.
constexpr GameColour kGameColours[] = {
    {"the cleared frame", 0, 0, 0},          {"the menu's version text", 100, 100, 100},
    {"the options' hint", 250, 250, 0},      {"an enemy's hit points", 0, 255, 0},
    {"an enemy's shield", 0, 0, 255},        {"three different parts", 0x12, 0x34, 0x56},
    {"the key colour", 255, 0, 255},
};

class ComposedColourTest : public DisplayTest {
 protected:
  void SetUp() override {
    OpenDisplay(120, 40);
    InitDrawing();
    InitFontLibrary();
  }
  void TearDown() override {
    EndDrawing();
    DisplayTest::TearDown();
  }
};

TEST_F(ComposedColourTest, ClearedFramesAndBoxesShowTheComposedColour) {
  for (const GameColour& c : kGameColours) {
    SCOPED_TRACE(c.name);
    ClearFrame(c.Composed());
    EXPECT_EQ(Pixel(0, 0), c.Shown());
    EXPECT_EQ(Pixel(119, 39), c.Shown());

    ClearFrame(static_cast<int>(ComposeRGB(1, 2, 3)));
    ASSERT_NE(BeginDrawing(ScreenDrawTarget()), nullptr);
    FillBox(10, 10, 60, 2, c.Composed());   // an enemy's gauge is such a box
    EndDrawing();
    EXPECT_EQ(Pixel(10, 10), c.Shown());
    EXPECT_EQ(Pixel(69, 11), c.Shown());
    EXPECT_EQ(Pixel(70, 11), 0x010203u);
  }
}

// Text is antialiased: its pixels are the colour scaled by coverage over black, so yellow
// keeps red equal to green and no blue in every one of them.
TEST_F(ComposedColourTest, TextIsDrawnInTheComposedColour) {
  const GameColour yellow = kGameColours[2];
  ClearFrame(0);
  ASSERT_NE(BeginDrawing(ScreenDrawTarget()), nullptr);
  SetDrawFont(-1);
  SetDrawMode(kDrawTransparentText);
  DrawTextAt(4, 4, "Weiter mit Esc", yellow.Composed());
  EndDrawing();
  int inked = 0;
  uint32_t brightest = 0;
  for (int y = 0; y < DisplayHeight(); ++y) {
    for (int x = 0; x < DisplayWidth(); ++x) {
      const uint32_t p = Pixel(x, y);
      if (p == 0) continue;
      ++inked;
      ASSERT_EQ(p & 0xFF, 0u) << x << "," << y << ": " << std::hex << p;
      ASSERT_EQ(p >> 16, (p >> 8) & 0xFF) << x << "," << y << ": " << std::hex << p;
      brightest = std::max(brightest, p >> 16);
    }
  }
  EXPECT_GT(inked, 50);
  EXPECT_GE(brightest, 200u);
  EXPECT_LE(brightest, 250u);
}

// Start-up keys magenta out of every sprite; a key with red and blue apart shows that a
// sprite's own key compares the colour as composed.
TEST_F(ComposedColourTest, TheComposedKeyColourIsWhatStaysOut) {
  const std::vector<uint32_t> picture = {kMagenta, Argb(255, 255, 0, 0), Argb(255, 0, 0, 255),
                                         Argb(255, 0, 255, 0)};
  SetSpriteKeyColor(-1, static_cast<int>(ComposeRGB(255, 0, 255)));
  const intptr_t sprite = Sprite(4, 1, picture, false, 0);
  ASSERT_NE(sprite, 0);
  Fill(0x777777);
  DrawSpriteKeyed(sprite, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0x777777u);
  EXPECT_EQ(Pixel(1, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(2, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(3, 0), 0x00FF00u);

  SetSpriteKeyColor(sprite, static_cast<int>(ComposeRGB(255, 0, 0)));
  Fill(0x777777);
  DrawSpriteKeyed(sprite, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF00FFu);
  EXPECT_EQ(Pixel(1, 0), 0x777777u) << "red is the key now";
  EXPECT_EQ(Pixel(2, 0), 0x0000FFu) << "blue is not red";
}

}  // namespace
}  // namespace gfxtest
