/*
 * Exercises the sprite engine's display lifecycle against the headless platform. InitSprite must
 * succeed before OpenScreen, OpenScreen builds a 32-bit back buffer and titles a window,
 * PresentFrame copies that buffer out and advances the virtual clock, and CloseScreen or
 * ShutdownSpriteEngine tears things down. Focus changes and quit requests reach the engine only
 * through the events PresentFrame pumps, so tests inject them from a pump hook, and headless
 * getters report what each open or present left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class Display : public ::testing::Test {
 protected:
  // Shutting the engine down and resetting the headless platform both before and after each test
  // means no display, sprite or injected state leaks from one test into the next.
  void SetUp() override {
    ShutdownSpriteEngine();
    headless::Reset();
  }
  void TearDown() override {
    ShutdownSpriteEngine();
    headless::Reset();
  }
  void OpenGameDisplay() {
    ASSERT_EQ(InitSprite(), 1);
    ASSERT_EQ(OpenScreen(1024, 768, 32, "Varnex"), 1);
  }
  // Indexes the last presented frame row by row using its width; at() throws when the point lies
  // outside that frame.
  static uint32_t PresentedPixel(int x, int y) {
    int width = 0;
    const std::vector<uint32_t>& frame = headless::LastFrame(&width, nullptr);
    return frame.at(static_cast<size_t>(y) * width + x);
  }
};

// A 2x1 24-bit bitmap file.
std::vector<uint8_t> TinyBitmap() {
  std::vector<uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                              40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                              0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t pixels[8] = {0, 0, 255, 255, 0, 0, 0, 0};   // red, blue, row padding
  bmp.insert(bmp.end(), pixels, pixels + 8);
  return bmp;
}

TEST_F(Display, SecondInitSpriteKeepsTheSpritesAndCloseScreenFreesThem) {
  OpenGameDisplay();
  const std::vector<uint8_t> bmp = TinyBitmap();
  const intptr_t sprite = SpriteFromMemoryPlain(-1, bmp.data(), bmp.size());
  ASSERT_NE(sprite, 0);
  ASSERT_EQ(SpriteWidth(sprite), 2);
  // A second InitSprite is refused with 0; the sprite must survive that refusal, yet CloseScreen
  // frees it, after which its width reads 0.
  EXPECT_EQ(InitSprite(), 0);
  EXPECT_EQ(SpriteWidth(sprite), 2) << "a refused second start must not drop the sprite table";
  CloseScreen();
  EXPECT_EQ(SpriteWidth(sprite), 0);
}

TEST_F(Display, InitSpriteOnceUntilShutdown) {
  EXPECT_EQ(InitSprite(), 1);
  EXPECT_TRUE(EngineReady());
  EXPECT_EQ(InitSprite(), 0);
  EXPECT_TRUE(EngineReady()) << "a refused second start must leave the engine usable";
  ShutdownSpriteEngine();
  EXPECT_FALSE(EngineReady());
  EXPECT_EQ(InitSprite(), 1);
}

TEST_F(Display, InitSpriteFailsWithoutADisplay) {
  headless::SetDisplayAvailable(false);
  EXPECT_EQ(InitSprite(), 0);
  EXPECT_FALSE(EngineReady());
  EXPECT_EQ(OpenScreen(1024, 768, 32, "Varnex"), 0);
}

// Sizes are taken as 16-bit values: 65536 + 320 keeps its low 16 bits, 320, while 40000 read as
// signed 16 bits is 40000 - 65536 = -25536 and is refused like any other non-positive size. Only
// depth 32 is accepted.
TEST_F(Display, OpenScreenSizesAndDepths) {
  struct Case {
    int width, height, depth;
    int expected;
    int expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {1024, 768, 32, 1, 1024, 768},
      {640, 480, 32, 1, 640, 480},
      {65536 + 320, 65536 + 200, 32, 1, 320, 200},   // sizes are 16-bit values
      {1024, 768, 16, 0, 0, 0},                        // only 32-bit is offered
      {1024, 768, 24, 0, 0, 0},
      {0, 768, 32, 0, 0, 0},
      {1024, -768, 32, 0, 0, 0},
      {40000, 768, 32, 0, 0, 0},                       // negative as a 16-bit value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
    ASSERT_EQ(InitSprite(), 1);
    EXPECT_EQ(OpenScreen(c.width, c.height, c.depth, "Varnex"), c.expected);
    EXPECT_EQ(ScreenOpen(), c.expected == 1);
    EXPECT_EQ(headless::WindowOpen(), c.expected == 1);
    EXPECT_EQ(IsScreenActive(), c.expected);
    if (c.expected == 1) {
      EXPECT_EQ(DisplayWidth(), c.expectedWidth);
      EXPECT_EQ(DisplayHeight(), c.expectedHeight);
      ASSERT_NE(BackBufferPixels(), nullptr);
      EXPECT_EQ(BackBufferPixels()[0], 0u) << "a new back buffer is black";
    } else {
      EXPECT_EQ(BackBufferPixels(), nullptr);
    }
    // Shutting down after each case lets the next case's InitSprite return 1 again.
    ShutdownSpriteEngine();
  }
}

TEST_F(Display, OpenScreenNeedsTheEngine) {
  EXPECT_EQ(OpenScreen(1024, 768, 32, "Varnex"), 0);
  EXPECT_FALSE(ScreenOpen());
}

TEST_F(Display, OpenScreenTitlesTheWindow) {
  ASSERT_EQ(InitSprite(), 1);
  ASSERT_EQ(OpenScreen(1024, 768, 32, "Varnex"), 1);
  EXPECT_EQ(headless::WindowTitle(), "Varnex");
}

// The colour is read as 0xBBGGRR: 0x336699 has red 0x99, green 0x66 and blue 0x33, giving x8r8g8b8
// 0x996633; the top byte of 0xAB112233 is dropped, leaving 0x112233, shown as 0x332211.
TEST_F(Display, ClearFrameTakesRedInTheLowByte) {
  OpenGameDisplay();
  struct Case {
    int colour;
    uint32_t pixel;   // x8r8g8b8
  };
  const Case cases[] = {
      {255, 0xFF0000u},          // red
      {0x00FF00, 0x00FF00u},     // green
      {0xFF0000, 0x0000FFu},     // blue
      {0x336699, 0x996633u},
      {0, 0u},
      {static_cast<int>(0xAB112233u), 0x332211u},   // bits above the colour are ignored
  };
  for (const Case& c : cases) {
    ClearFrame(c.colour);
    EXPECT_EQ(PresentFrame(), 1);
    EXPECT_EQ(PresentedPixel(0, 0), c.pixel) << std::hex << c.colour;
    EXPECT_EQ(PresentedPixel(1023, 767), c.pixel) << std::hex << c.colour;
  }
}

TEST_F(Display, PresentShowsTheWholeBackBuffer) {
  OpenGameDisplay();
  ClearFrame(0);
  BackBufferPixels()[5 * 1024 + 7] = 0x123456u;
  ASSERT_EQ(PresentFrame(), 1);
  int width = 0;
  int height = 0;
  const std::vector<uint32_t>& frame = headless::LastFrame(&width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(frame.size(), 1024u * 768u);
  EXPECT_EQ(PresentedPixel(7, 5), 0x123456u);
  EXPECT_EQ(PresentedPixel(8, 5), 0u);
}

// Each present moves the virtual clock by one sixtieth of a second, rounded up to whole
// milliseconds: 16.67 becomes 17, 33.33 becomes 34, and 50 stays 50, so the ticks read 5017, 5034
// and 5050.
TEST_F(Display, PresentAdvancesTheVirtualClockAFrameAtATime) {
  OpenGameDisplay();
  headless::SetTickCount(5000);
  std::vector<uint32_t> ticks;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PresentFrame(), 1);
    ticks.push_back(platform::TickCount());
  }
  EXPECT_EQ(ticks, (std::vector<uint32_t>{5017, 5034, 5050}));
  EXPECT_EQ(headless::FramesPresented(), 3u);
}

TEST_F(Display, InactiveDisplayPresentsNothingAndAnswersOne) {
  OpenGameDisplay();
  ClearFrame(255);
  ASSERT_EQ(PresentFrame(), 1);
  ASSERT_EQ(headless::FramesPresented(), 1u);

  // The focus change arrives through the events that PresentFrame dispatches.
  headless::SetPumpHook([](uint64_t) { headless::InjectFocus(false); });
  ClearFrame(0xFF0000);
  const uint32_t before = platform::TickCount();
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(IsScreenActive(), 0);
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(headless::FramesPresented(), 1u);
  // An inactive present waits for an event or a few frames instead of returning at once, so
  // that a screen loop does not spin; with no event coming that is thirty frames each time.
  EXPECT_EQ(platform::TickCount(), before + 1000);
  // One frame from the first present plus thirty for each of the two inactive presents makes 61
  // frames, and those sixty inactive frames make up the 1000 ms.
  EXPECT_EQ(headless::FramesElapsed(), 61u);
  EXPECT_EQ(PresentedPixel(0, 0), 0xFF0000u) << "nothing new was shown";

  headless::SetPumpHook([](uint64_t) { headless::InjectFocus(true); });
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(IsScreenActive(), 1);
  EXPECT_EQ(headless::FramesPresented(), 2u);
  EXPECT_EQ(PresentedPixel(0, 0), 0x0000FFu) << "the back buffer survived the inactive time";
}

// A quit request (a signal, the close button) is not kept waiting by an inactive present.
TEST_F(Display, AQuitRequestEndsTheInactiveWaitAtOnce) {
  OpenGameDisplay();
  headless::SetPumpHook([](uint64_t) {
    headless::InjectFocus(false);
    headless::InjectQuit();
  });
  const uint32_t before = platform::TickCount();
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(IsScreenActive(), 0);
  // Because the quit request cuts the inactive wait short, the clock has not moved at all; the
  // request is then forgotten so it does not stay pending.
  EXPECT_EQ(platform::TickCount(), before);
  platform::ForgetQuitRequest();
}

TEST_F(Display, CloseScreenReleasesTheDisplay) {
  OpenGameDisplay();
  CloseScreen();
  EXPECT_FALSE(ScreenOpen());
  EXPECT_FALSE(headless::WindowOpen());
  EXPECT_EQ(BackBufferPixels(), nullptr);
  EXPECT_EQ(DisplayWidth(), 0);
  EXPECT_EQ(IsScreenActive(), 0);
  ClearFrame(255);   // no display: nothing to clear, no crash
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(headless::FramesPresented(), 0u);
  EXPECT_TRUE(EngineReady());
  // The engine can open a display again.
  EXPECT_EQ(OpenScreen(800, 600, 32, "Varnex"), 1);
}

// A failed OpenScreen over an open display must not leave the old screen, its back buffer or its
// window in place.
TEST_F(Display, FailedReopenLeavesNoDisplayBehind) {
  OpenGameDisplay();
  EXPECT_EQ(OpenScreen(1024, 768, 16, "Varnex"), 0);
  EXPECT_FALSE(ScreenOpen());
  EXPECT_EQ(BackBufferPixels(), nullptr);
  EXPECT_FALSE(headless::WindowOpen());
}

}  // namespace
