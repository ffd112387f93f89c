// The runner's "shot" command: the last presented frame, written as an RGB PNG.
#include "app/sim/frame_shot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "support/temp_folder.h"

namespace {

// Each test starts from a reset headless platform with a 2x2 window open, and resets afterwards so
// no presented frame is left behind.
class FrameShot : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_TRUE(platform::InitVideo());
    ASSERT_TRUE(platform::OpenWindow(2, 2, "Test"));
  }
  void TearDown() override { headless::Reset(); }
};

TEST_F(FrameShot, HoldsTheFrameInRgbOrder) {
  // Packed 0xRRGGBB words, as the expected bytes below show, come back as R, G, B triples.
  const std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  platform::PresentPixels(pixels.data(), 2, 2, 2);
  const test_support::TempFolder folder;
  const std::string path = folder.File("shot.png");
  ASSERT_TRUE(WriteFrameShot(path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // PNG_FORMAT_RGB means three bytes a pixel, so 2x2 reads back as 12 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x34, 0x56}));
}

TEST_F(FrameShot, FailsBeforeTheFirstFrameAndForAnUnwritablePath) {
  const test_support::TempFolder folder;
  // Nothing presented yet, so there is no frame to write.
  EXPECT_FALSE(WriteFrameShot(folder.File("no_frame.png")));
  const std::vector<uint32_t> black(4, 0);
  platform::PresentPixels(black.data(), 2, 2, 2);
  // Even with a frame, a folder that does not exist fails.
  EXPECT_FALSE(WriteFrameShot("/nonexistent-folder/shot.png"));
}

}  // namespace
