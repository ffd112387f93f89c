/*
 * Tests the 2D drawing calls on a 200 by 60 screen by drawing inside a pass opened with
 * BeginDrawing and scanning the whole back buffer for pixels that left the background colour. Each
 * test compares that set of changed pixels with the exact rectangle, outline, text cell or image
 * area it expects. The checks cover box fills, fill modes, text measurement and placement, image
 * copies, scaled images and sprites. Colours given to the drawing calls are in the opposite
 * channel order to the buffer: FillBox with 0x0000FF stores 0xFF0000.
 */
#include "engine/gfx/drawing.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "gfx_test_support.h"

namespace gfxtest {
namespace {

// Fixture that adds the drawing, image and font libraries on top of the display fixture and gives
// set-based pixel helpers.
class DrawingTest : public DisplayTest {
 protected:
  // Replaces the base fixture's 64 by 64 display with a 200 by 60 one, which FillBox's clipping
  // cases rely on (198 + 10 and 58 + 10 run past the edges).
  void SetUp() override {
    OpenDisplay(200, 60);
    InitDrawing();
    InitImageLibrary();
    InitFontLibrary();
  }
  void TearDown() override {
    // An ASSERT that leaves a test body early skips that test's own EndDrawing, and TearDown still
    // runs, so a pass left open is ended here before the screen closes.
    EndDrawing();
    DisplayTest::TearDown();
  }
  // Opens a pass on the screen target; a null result means no pass and so nothing is drawn.
  bool Begin() { return BeginDrawing(ScreenDrawTarget()) != nullptr; }
  // The pixels (x, y) that differ from the background.
  std::set<std::pair<int, int>> Changed(uint32_t background) {
    // Compares only the low 24 bits because Pixel masks off the top byte, so background must be
    // given as 0xRRGGBB.
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < DisplayHeight(); ++y) {
      for (int x = 0; x < DisplayWidth(); ++x) {
        if (Pixel(x, y) != background) changed.insert({x, y});
      }
    }
    return changed;
  }
  // Half-open rectangle: Box(10, 20, 15, 22) is columns 10 to 14 and rows 20 and 21, ten pixels.
  static std::set<std::pair<int, int>> Box(int left, int top, int right, int bottom) {
    std::set<std::pair<int, int>> box;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) box.insert({x, y});
    }
    return box;
  }
};

TEST_F(DrawingTest, FillBoxCoversExactlyItsPixels) {
  // A zero width or height draws nothing, a negative one extends back from the start (x 10, width
  // -3 covers 7, 8 and 9), and parts off the 200 by 60 screen are clipped: (-2, -3) with 5 by 5
  // keeps columns 0 to 2 and rows 0 to 1.
  struct Case {
    int x, y, w, h;
    std::set<std::pair<int, int>> expected;
  } cases[] = {
      {10, 20, 5, 2, Box(10, 20, 15, 22)},
      {10, 20, 0, 5, {}},
      {10, 20, 5, 0, {}},
      {10, 20, 1, 1, {{10, 20}}},
      {10, 20, -1, 1, {{9, 20}}},
      {10, 20, 1, -1, {{10, 19}}},
      {10, 20, -1, -1, {{9, 19}}},
      {10, 20, -3, 2, Box(7, 20, 10, 22)},
      {-2, -3, 5, 5, Box(0, 0, 3, 2)},
      {198, 58, 10, 10, Box(198, 58, 200, 60)},
  };
  for (const Case& c : cases) {
    // Each case starts from a black frame so the changed set holds only this case's box.
    ClearFrame(0);
    ASSERT_TRUE(Begin());
    FillBox(c.x, c.y, c.w, c.h, 0x0000FF);   // red
    EndDrawing();
    EXPECT_EQ(Changed(0), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    // Checks the colour too, so a box in the right place but the wrong channel order still fails.
    for (const auto& [x, y] : c.expected) ASSERT_EQ(Pixel(x, y), 0xFF0000u);
  }
}

TEST_F(DrawingTest, OutlineAndInvertModes) {
  ASSERT_TRUE(Begin());
  SetDrawMode(kDrawOutlineOnly);
  // In outline mode the 6 by 5 box at (2, 3) keeps only its one-pixel border: Box(2, 3, 8, 8)
  // minus its inner Box(3, 4, 7, 7), 18 pixels.
  FillBox(2, 3, 6, 5, 0x00FF00);
  auto expected = Box(2, 3, 8, 8);
  for (const auto& inner : Box(3, 4, 7, 7)) expected.erase(inner);
  EXPECT_EQ(Changed(0), expected);
  SetDrawMode(kDrawOutlineOnly);
  FillBox(40, 40, 1, 1, 0x00FF00);   // a single pixel ignores the mode
  EXPECT_EQ(Pixel(40, 40), 0x00FF00u);

  // ClearFrame takes the same channel order as the drawing calls, so 0x102030 is stored as
  // 0x302010; inverting flips every bit to 0xCFDFEF, and width 2 stops before x = 2, which keeps
  // 0x302010.
  ClearFrame(0x102030);
  SetDrawMode(kDrawInvert);
  FillBox(0, 0, 2, 1, 0x0000FF);   // the colour does not matter when inverting
  EXPECT_EQ(Pixel(0, 0), 0xCFDFEFu);
  EXPECT_EQ(Pixel(1, 0), 0xCFDFEFu);
  EXPECT_EQ(Pixel(2, 0), 0x302010u);
  EndDrawing();
}

TEST_F(DrawingTest, NothingHappensOutsideAPass) {
  // No pass is open here, so the fill, the text call and both measurements must do nothing and
  // return 0.
  FillBox(0, 0, 10, 10, 0xFFFFFF);
  EXPECT_EQ(DrawTextAt(5, 5, "Hallo", 0xFFFFFF), 0);
  EXPECT_EQ(TextPixelWidth("Hallo"), 0);
  EXPECT_EQ(TextPixelHeight("Hallo"), 0);
  EXPECT_TRUE(Changed(0).empty());
}

TEST_F(DrawingTest, TextLandsInItsCellAndTheWidthIsWhatIsDrawn) {
  intptr_t font = LoadFontFace(-1, "Arial", 20, 0);
  ASSERT_NE(font, 0);
  ASSERT_TRUE(Begin());
  SetDrawFont(FontHandle(font));
  SetDrawMode(kDrawTransparentText);
  const std::string text = "Wg\xE4\xF6\xFC\xDF";   // Latin-1 umlauts and sharp s
  int width = TextPixelWidth(text);
  int height = TextPixelHeight(text);
  EXPECT_GT(width, 40);
  EXPECT_GE(height, 27);
  // DrawTextAt returns the x just past the text, its start plus the measured width: 20 + width.
  EXPECT_EQ(DrawTextAt(20, 10, text, 0x00FFFF), 20 + width);
  auto changed = Changed(0);
  ASSERT_FALSE(changed.empty());
  int left = 1000, right = -1, top = 1000, bottom = -1;
  // Bounding box of all inked pixels, which must sit inside the cell from (20, 10) of size width
  // by height.
  for (const auto& [x, y] : changed) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_GE(left, 20);
  EXPECT_LT(right, 20 + width);
  EXPECT_GE(right, 20 + width - 4);   // the last glyph reaches the end of its advance
  EXPECT_GE(top, 10);
  EXPECT_LT(bottom, 10 + height);
  // An empty string returns its start x unchanged and must leave the earlier ink as it was.
  EXPECT_EQ(DrawTextAt(50, 50, "", 0xFFFFFF), 50);
  EXPECT_EQ(Changed(0), changed);
  EndDrawing();
}

TEST_F(DrawingTest, LatinOneLettersHaveTheirOwnGlyphs) {
  intptr_t font = LoadFontFace(-1, "Arial", 20, 0);
  ASSERT_TRUE(Begin());
  SetDrawFont(FontHandle(font));
  SetDrawMode(kDrawTransparentText);
  // Draws one string alone on a black frame and returns its ink, so two letters can be compared
  // pixel set against pixel set.
  auto ink = [&](const std::string& text) {
    ClearFrame(0);
    DrawTextAt(10, 10, text, 0xFFFFFF);
    return Changed(0);
  };
  // Each umlaut is its base letter plus dots above it; a code with no glyph looks different.
  for (auto [plain, accented] : {std::pair{"a", "\xE4"}, {"o", "\xF6"}, {"u", "\xFC"}, {"A", "\xC4"}}) {
    auto base = ink(plain);
    auto withDots = ink(accented);
    EXPECT_NE(base, withDots) << accented;
    // The comparator orders pixels by y, so the minimum is the topmost inked row; an empty base
    // counts as row 0.
    int baseTop = base.empty() ? 0 : std::min_element(base.begin(), base.end(), [](auto& a, auto& b) {
                                       return a.second < b.second;
                                     })->second;
    int dotsTop = std::min_element(withDots.begin(), withDots.end(), [](auto& a, auto& b) {
                    return a.second < b.second;
                  })->second;
    // The accented letter must reach higher than its base letter, where its dots sit.
    EXPECT_LT(dotsTop, baseTop) << accented;
  }
  EXPECT_GT(TextPixelWidth("\xDF"), 0);
  EndDrawing();
}

TEST_F(DrawingTest, OpaqueTextFillsItsCellWhite) {
  ASSERT_TRUE(Begin());
  // Font -1 selects the default font, and no draw mode is set, so this pass draws in mode 0.
  SetDrawFont(-1);
  int width = TextPixelWidth("Ab");
  int height = TextPixelHeight("Ab");
  DrawTextAt(5, 5, "Ab", 0x0000FF);
  // Mode 0: every pixel of the cell is white or part of a glyph; nothing outside changes.
  auto changed = Changed(0);
  // The changed set must be the whole cell; this holds only because the white fill differs from
  // the black background everywhere.
  EXPECT_EQ(changed, Box(5, 5, 5 + width, 5 + height));
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5 + width - 1, 5 + height - 1), 0xFFFFFFu);
  // Centred as the game centres its texts (x = 100 - width / 2): the cell's middle is 100,
  // within the half pixel an odd width leaves.
  ClearFrame(0);
  // Example: with width 25 the text starts at 100 - 12 = 88 and ends at 112; left + right + 1 is
  // twice the centre, 201, one off 200, which the check allows.
  DrawTextAt(100 - width / 2, 30, "Ab", 0x0000FF);
  int left = DisplayWidth(), right = -1;
  for (const auto& [x, y] : Changed(0)) {
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_EQ(right - left + 1, width);
  EXPECT_LE(std::abs((left + right + 1) - 200), 1) << left << ".." << right;
  EndDrawing();
}

TEST_F(DrawingTest, DefaultFontFitsTheVersionTextAtTheScreenCorner) {
  // OpenDisplay closes the 200 by 60 screen first, so this test runs at 1024 by 768.
  OpenDisplay(1024, 768);
  ASSERT_TRUE(Begin());
  SetDrawFont(-1);
  // The menu writes "0_77_9" at (975, 750): it must end inside the screen.
  EXPECT_LE(975 + TextPixelWidth("0_77_9"), 1024);
  EXPECT_LE(750 + TextPixelHeight("0_77_9"), 768);
  EXPECT_GT(TextPixelWidth("0_77_9"), 30);
  EndDrawing();
}

TEST_F(DrawingTest, ImagesAreCopiedPixelForPixel) {
  std::vector<uint32_t> picture = UniquePicture(5, 4);
  picture[0] = Argb(0, 9, 8, 7);   // alpha is not applied by an image copy
  Bytes withAlpha = EncodePng(5, 4, picture, true);
  Bytes opaque = EncodePng(5, 4, picture, false);
  // Number -1 asks for a handle not tied to a number, the value ImageHandle then accepts.
  intptr_t a = ImageFromMemory(-1, withAlpha.data(), withAlpha.size());
  intptr_t b = ImageFromMemory(-1, opaque.data(), opaque.size());
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  // The PNG with alpha loads as 32 bits per pixel and the opaque one as 24.
  EXPECT_EQ(ImageBitsPerPixel(a), 32);
  EXPECT_EQ(ImageBitsPerPixel(b), 24);
  ASSERT_TRUE(Begin());
  DrawImageAt(ImageHandle(a), 3, 7);
  // Drawn at x = -2, so the image's first two columns are clipped and its columns 2 to 4 land on
  // screen columns 0 to 2.
  DrawImageAt(ImageHandle(b), -2, 50);
  EndDrawing();
  auto expected = Box(3, 7, 8, 11);
  for (const auto& p : Box(0, 50, 3, 54)) expected.insert(p);
  EXPECT_EQ(Changed(0), expected);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Pixels are compared without the alpha byte, so picture[0] with alpha 0 must still appear
      // with its colour.
      EXPECT_EQ(Pixel(3 + x, 7 + y), picture[y * 5 + x] & 0xFFFFFF);
      if (x >= 2) {
        EXPECT_EQ(Pixel(x - 2, 50 + y), picture[y * 5 + x] & 0xFFFFFF);
      }
    }
  }
}

TEST_F(DrawingTest, ScaledImagesFillTheirRectangle) {
  Bytes png = EncodePng(4, 4, std::vector<uint32_t>(16, Argb(255, 200, 100, 50)), false);
  intptr_t image = ImageFromMemory(-1, png.data(), png.size());
  ASSERT_TRUE(Begin());
  // The 4 by 4 image is stretched to 9 by 3, covering columns 10 to 18 and rows 10 to 12 and
  // nothing else.
  DrawImageScaled(ImageHandle(image), 10, 10, 9, 3);
  DrawImageScaled(ImageHandle(image) + 1, 30, 30, 9, 3);   // not an image: nothing
  EndDrawing();
  EXPECT_EQ(Changed(0), Box(10, 10, 19, 13));
  // Argb(255, 200, 100, 50) reads back as 0xC86432 since 200, 100 and 50 are 0xC8, 0x64 and 0x32.
  EXPECT_EQ(Pixel(14, 11), 0xC86432u);
}

TEST_F(DrawingTest, SpritesDrawnDuringAPassLandBetweenTexts) {
  intptr_t sprite = Sprite(2, 2, std::vector<uint32_t>(4, Argb(255, 0, 255, 0)), false, 0);
  ASSERT_TRUE(Begin());
  FillBox(0, 0, 4, 4, 0x0000FF);
  DrawSpriteKeyed(sprite, 1, 1);
  FillBox(2, 2, 1, 1, 0xFF0000);
  EndDrawing();
  // Each call lands in call order: the first fill survives at (0, 0), the sprite covers (1, 1),
  // and the later one-pixel fill overwrites the sprite at (2, 2).
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
  EXPECT_EQ(Pixel(2, 2), 0x0000FFu);
}

}  // namespace
}  // namespace gfxtest
