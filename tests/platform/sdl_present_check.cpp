// What the sdl backend shows: frames drawn into its frame memory or handed over from elsewhere,
// read back from the software renderer's output on SDL's invisible "offscreen" driver. The
// frame takes the desktop's size there, so the output shows it pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace {

class SdlPresent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  static void TearDownTestSuite() { unsetenv("SDL_RENDER_DRIVER"); }
  void SetUp() override {
    ASSERT_TRUE(platform::InitVideo()) << SDL_GetError();
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    width = desktop.w;
    height = desktop.h;
    ASSERT_TRUE(platform::OpenWindow(width, height, "Varnex")) << SDL_GetError();
  }
  void TearDown() override { platform::ShutdownVideo(); }

  // The presented output, x8r8g8b8 with the unused byte cleared.
  std::vector<uint32_t> Shown() const {
    SDL_Renderer* renderer = nullptr;
    for (Uint32 id = 1; id < 1000 && renderer == nullptr; ++id) {
      if (SDL_Window* window = SDL_GetWindowFromID(id)) renderer = SDL_GetRenderer(window);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (renderer == nullptr || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                                    width * 4) != 0) {
      ADD_FAILURE() << "no output to read: " << SDL_GetError();
    }
    for (uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
  }
  static uint32_t Pattern(int x, int y, int frame) {
    return (static_cast<uint32_t>(x * 7 + frame) & 0xFF) << 16 | (static_cast<uint32_t>(y * 3) & 0xFF) << 8 |
           (static_cast<uint32_t>(x ^ y ^ frame) & 0xFF);
  }

  int width = 0;
  int height = 0;
};

TEST_F(SdlPresent, FramesDrawnInTheFrameMemoryAreShownAndKept) {
  int pitch = 0;
  uint32_t* frame = platform::FramePixels(&pitch);
  ASSERT_NE(frame, nullptr) << "the software renderer offers its texture";
  ASSERT_GE(pitch, width);
  std::vector<uint32_t> expected(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) expected[y * width + x] = frame[y * pitch + x] = Pattern(x, y, 1);
  }
  platform::PresentPixels(frame, width, height, pitch);
  EXPECT_EQ(Shown(), expected);

  // The next frame starts from what the last one left: only a few pixels change.
  frame = platform::FramePixels(&pitch);
  ASSERT_NE(frame, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(frame[y * pitch + x], expected[y * width + x]) << x << "," << y;
  }
  for (int x = 0; x < width; x += 5) expected[(height / 2) * width + x] = frame[(height / 2) * pitch + x] = 0x00FF00u;
  platform::PresentPixels(frame, width, height, pitch);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SdlPresent, AFrameFromOtherMemoryIsShownWhileTheFrameMemoryIsHandedOut) {
  int pitch = 0;
  ASSERT_NE(platform::FramePixels(&pitch), nullptr);
  std::vector<uint32_t> own(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) own[y * width + x] = Pattern(x, y, 2);
  }
  platform::PresentPixels(own.data(), width, height, width);
  EXPECT_EQ(Shown(), own);
  // Closing the window takes the frame memory with it.
  platform::CloseWindow();
  EXPECT_EQ(platform::FramePixels(&pitch), nullptr);
}

}  // namespace
