// Where the sdl backend puts the window when the game leaves full screen.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_window.h"

namespace {

TEST(SdlWindowFit, FrameSizeOrShrunkToTheUsableAreaAndCentred) {
  using sdl_backend::FitWindow;
  using sdl_backend::WindowRect;
  struct Case {
    WindowRect usable;
    int left, top, right, bottom;
    WindowRect expected;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, 0, 0, 0, 0, {448, 156, 1024, 768}},       // room enough: the frame's size
      {{0, 0, 1920, 1080}, 1, 20, 1, 5, {448, 163, 1024, 768}},      // centred with the frame
      {{0, 0, 800, 600}, 0, 0, 0, 0, {0, 0, 800, 600}},              // never off the screen
      {{0, 0, 800, 600}, 1, 20, 1, 5, {17, 20, 766, 575}},           // nor under its frame
      {{0, 32, 1024, 736}, 0, 0, 0, 0, {21, 32, 981, 736}},          // a panel takes the top
      {{1920, 0, 1280, 1024}, 0, 0, 0, 0, {2048, 128, 1024, 768}},   // a second monitor
      {{0, 0, 1024, 768}, 0, 0, 0, 0, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    const WindowRect r = FitWindow(1024, 768, c.usable, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(r.x, c.expected.x) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(r.y, c.expected.y) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(r.w, c.expected.w) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(r.h, c.expected.h) << c.usable.w << "x" << c.usable.h;
    // Window and frame stay within the usable area.
    EXPECT_GE(r.x - c.left, c.usable.x);
    EXPECT_GE(r.y - c.top, c.usable.y);
    EXPECT_LE(r.x + r.w + c.right, c.usable.x + c.usable.w);
    EXPECT_LE(r.y + r.h + c.bottom, c.usable.y + c.usable.h);
  }
}

}  // namespace
