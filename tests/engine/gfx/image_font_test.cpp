/*
 * Tests image loading and fonts through their handle and number tables on the headless display.
 * Images come from memory or files in PNG, BMP and a hand-built icon format; they can be looked up
 * by number, freed, decoded on first use or have their pixels discarded. Drawing an icon checks
 * transparency and scaling. FamilyAndBold reads the FreeType face behind a loaded font, so the
 * font tests can check the face that a request for Arial resolves to and its bold flag, as well as
 * pixel heights and widths.
 */
#include <cairo-ft.h>

#include <cstdio>
#include <fstream>

#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "engine/gfx/font_metrics.h"
#include "engine/gfx/image.h"
#include "gfx_test_support.h"

namespace gfxtest {
namespace {

class ImageFontTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Image and font libraries are initialised after the display the base SetUp opens.
    InitImageLibrary();
    InitFontLibrary();
  }
};

TEST_F(ImageFontTest, ImagesByHandleAndByNumber) {
  Bytes png = EncodePng(3, 2, UniquePicture(3, 2), false);
  intptr_t handle = ImageFromMemory(-1, png.data(), png.size());
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ImageWidth(handle), 3);
  EXPECT_EQ(ImageHeight(handle), 2);
  // A number of 4 stores the image under that number, and ImageHandle(4) returns the same handle.
  intptr_t native = ImageFromMemory(4, png.data(), png.size());
  EXPECT_NE(native, 0);
  EXPECT_EQ(ImageHandle(4), native);
  ASSERT_NE(FindNativeImage(native), nullptr);
  // Freeing by number clears both the number and the native image.
  FreeImage(4);
  EXPECT_EQ(ImageHandle(4), 0);
  EXPECT_EQ(FindNativeImage(native), nullptr);   // a freed image is never drawn
  // -1 names no number, so the unnumbered image must survive.
  FreeImage(-1);
  EXPECT_NE(ImageHandle(handle), 0);
  const uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a'};
  // A header no decoder recognises gives 0.
  EXPECT_EQ(ImageFromMemory(-1, junk, sizeof junk), 0);
  FreeAllImages();
  EXPECT_EQ(ImageHandle(handle), 0);
}

TEST_F(ImageFontTest, LoadImageFileReadsPicturesAndAnswers0ForMissingFiles) {
  EXPECT_EQ(LoadImageFile(-1, "no such folder\\no such picture.png"), 0);
  std::string path = ::testing::TempDir() + "gfx_picture.bmp";
  Bytes bmp = EncodeBmp(2, 2, UniquePicture(2, 2), 24);
  // The temporary ofstream is closed at the end of the statement, before LoadImageFile opens the
  // file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  intptr_t image = LoadImageFile(-1, path);
  ASSERT_NE(image, 0);
  EXPECT_EQ(ImageBitsPerPixel(image), 24);
  const NativeImage* native = FindNativeImage(ImageHandle(image));
  ASSERT_NE(native, nullptr);
  // The bitmap is stored bottom row first, yet colours must be top row first: index 3 of a 2 by 2
  // picture is pixel (1, 1).
  EXPECT_EQ(native->colours[3], UniquePicture(2, 2)[3] & 0xFFFFFF);
  std::remove(path.c_str());
}

// A picture file is read from its header at load and decoded at its first use; one damaged
// past its header loads with its size but is never drawn.
TEST_F(ImageFontTest, APictureFileIsDecodedAtItsFirstUse) {
  struct Case {
    const char* name;
    bool alpha;
    size_t keptBytes;   // 0: the whole file
    bool drawn;
  };
  const Case cases[] = {
      {"opaque", false, 0, true},
      {"with alpha", true, 0, true},
      {"cut after its header", false, 60, false},
  };
  const std::string path = ::testing::TempDir() + "gfx_picture_late.png";
  for (const Case& c : cases) {
    Bytes png = EncodePng(5, 3, UniquePicture(5, 3), c.alpha);
    // 60 bytes keep the signature and the IHDR chunk, enough for size and depth, but not the pixel
    // data.
    if (c.keptBytes) png.resize(c.keptBytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    const intptr_t image = LoadImageFile(-1, path);
    ASSERT_NE(image, 0) << c.name;
    EXPECT_EQ(ImageWidth(image), 5) << c.name;
    EXPECT_EQ(ImageHeight(image), 3) << c.name;
    EXPECT_EQ(ImageBitsPerPixel(image), c.alpha ? 32 : 24) << c.name;
    const NativeImage* native = FindNativeImage(ImageHandle(image));
    EXPECT_EQ(native != nullptr, c.drawn) << c.name;
    if (native) {
      ASSERT_EQ(native->colours.size(), 15u) << c.name;
      // 5 by 3 gives 15 colours in picture order without the alpha byte.
      for (size_t i = 0; i < 15; ++i) EXPECT_EQ(native->colours[i], UniquePicture(5, 3)[i] & 0xFFFFFF) << c.name << i;
      // A second lookup must return the same pointer, so decoding happens only at the first use.
      EXPECT_EQ(FindNativeImage(ImageHandle(image)), native) << "decoded once";
    }
    FreeImage(image);
  }
  std::remove(path.c_str());
}

TEST_F(ImageFontTest, APictureWhosePixelsAreDiscardedKeepsItsSizeButDrawsNothing) {
  Bytes png = EncodePng(3, 2, UniquePicture(3, 2), false);
  const intptr_t image = ImageFromMemory(-1, png.data(), png.size());
  ASSERT_NE(FindNativeImage(ImageHandle(image)), nullptr);
  // Discarding keeps the reported size but makes the image undrawable.
  DiscardImagePixels(image);
  EXPECT_EQ(ImageWidth(image), 3);
  EXPECT_EQ(ImageHeight(image), 2);
  EXPECT_EQ(FindNativeImage(ImageHandle(image)), nullptr);
  DiscardImagePixels(0);   // no image: nothing happens
}

// An icon file with two 2x2 entries (24 and 32 bits) and a larger 4x4 one.
Bytes IconFile() {
  // Builds one entry's data: a 40-byte info header whose height is twice the size (colour rows
  // plus mask), colour rows padded to 4 bytes, then an all-zero 1-bit mask with rows padded to 4
  // bytes.
  auto entryData = [](int size, int bits, uint32_t colour, uint8_t alphaTopLeft) {
    Bytes d(40, 0);
    d[0] = 40;
    d[4] = static_cast<uint8_t>(size);
    d[8] = static_cast<uint8_t>(2 * size);
    d[12] = 1;
    d[14] = static_cast<uint8_t>(bits);
    size_t rowBytes = ((size * bits + 31) / 32) * 4;
    for (int y = 0; y < size; ++y) {
      Bytes row(rowBytes, 0);
      for (int x = 0; x < size; ++x) {
        // bits / 8 bytes per pixel: x = 1 starts at byte 3 for 24 bits and byte 4 for 32.
        row[x * bits / 8] = colour & 0xFF;
        row[x * bits / 8 + 1] = (colour >> 8) & 0xFF;
        row[x * bits / 8 + 2] = (colour >> 16) & 0xFF;
        // Stored bottom row first: the last stored row is the top row.
        if (bits == 32) row[x * 4 + 3] = (y == size - 1 && x == 0) ? alphaTopLeft : 255;
      }
      d.insert(d.end(), row.begin(), row.end());
    }
    Bytes mask(((size + 31) / 32) * 4 * size, 0);
    d.insert(d.end(), mask.begin(), mask.end());
    return d;
  };
  std::vector<Bytes> entries = {entryData(2, 24, 0x111111, 255), entryData(2, 32, 0x00FF00, 0),
                                entryData(4, 32, 0x0000FF, 255)};
  // Icon header: reserved 0, type 1, three entries.
  Bytes file = {0, 0, 1, 0, 3, 0};
  // Entry data starts after the 6-byte header and three 16-byte directory entries, at 54.
  uint32_t offset = 6 + 16 * 3;
  const int sizes[] = {2, 2, 4};
  const int bits[] = {24, 32, 32};
  for (int i = 0; i < 3; ++i) {
    Bytes e(16, 0);
    e[0] = e[1] = static_cast<uint8_t>(sizes[i]);
    e[4] = 1;
    // Directory entry: width and height at 0 and 1, planes at 4, bits at 6, data length at 8 and
    // data offset at 12, both little-endian.
    e[6] = static_cast<uint8_t>(bits[i]);
    uint32_t length = static_cast<uint32_t>(entries[i].size());
    for (int k = 0; k < 4; ++k) {
      e[8 + k] = (length >> (8 * k)) & 0xFF;
      e[12 + k] = (offset >> (8 * k)) & 0xFF;
    }
    offset += length;
    file.insert(file.end(), e.begin(), e.end());
  }
  for (const Bytes& e : entries) file.insert(file.end(), e.begin(), e.end());
  return file;
}

TEST_F(ImageFontTest, IconsTakeTheDeepestEntryOfTheFirstSizeAndKeepTransparency) {
  Bytes ico = IconFile();
  intptr_t icon = ImageFromMemory(-1, ico.data(), ico.size());
  ASSERT_NE(icon, 0);
  EXPECT_EQ(ImageWidth(icon), 2);
  // Of the two 2 by 2 entries the 32-bit green one is chosen over the 24-bit one, and the 4 by 4
  // entry is skipped.
  EXPECT_EQ(ImageBitsPerPixel(icon), 32);
  Fill(0x123456);
  InitDrawing();
  ASSERT_NE(BeginDrawing(ScreenDrawTarget()), nullptr);
  DrawImageAt(ImageHandle(icon), 10, 10);
  EndDrawing();
  // The top-left pixel has alpha 0, so the background 0x123456 shows through.
  EXPECT_EQ(Pixel(10, 10), 0x123456u);   // transparent corner
  EXPECT_EQ(Pixel(11, 10), 0x00FF00u);
  EXPECT_EQ(Pixel(10, 11), 0x00FF00u);
  // x = 12 is past the 2-pixel-wide icon.
  EXPECT_EQ(Pixel(12, 10), 0x123456u);
  // Stretched to 4 wide, its own height for the side given as 0.
  ASSERT_NE(BeginDrawing(ScreenDrawTarget()), nullptr);
  DrawImageScaled(ImageHandle(icon), 20, 20, 4, 0);
  EndDrawing();
  // Width 4 spans columns 20 to 23, and height 0 keeps the icon's own 2 rows, so row 22 stays
  // untouched.
  EXPECT_EQ(Pixel(23, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(24, 20), 0x123456u);
  EXPECT_EQ(Pixel(23, 22), 0x123456u);
  Bytes truncated(ico.begin(), ico.begin() + 60);
  // 60 bytes keep the directory but cut off the entry data, so loading fails.
  EXPECT_EQ(ImageFromMemory(-1, truncated.data(), truncated.size()), 0);
}

std::string FamilyAndBold(intptr_t font, bool* bold) {
  const NativeFont* native = FindNativeFont(FontHandle(font));
  if (native == nullptr) return "";
  // The face is locked for reading and must be unlocked before returning; an unknown font returns
  // "" without touching bold.
  FT_Face face = cairo_ft_scaled_font_lock_face(native->scaled);
  std::string family = face->family_name ? face->family_name : "";
  *bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  cairo_ft_scaled_font_unlock_face(native->scaled);
  return family;
}

TEST_F(ImageFontTest, FontsMatchArialAtNinetySixDotsPerInch) {
  intptr_t bold = LoadFontFace(-1, "Arial", 22, kFontBold);
  intptr_t normal = LoadFontFace(-1, "Arial", 22, 0);
  intptr_t small = LoadFontFace(-1, "Arial", 20);
  ASSERT_NE(bold, 0);
  ASSERT_NE(normal, 0);
  // Size 22 gives 29 pixels and size 20, with the flags left out, 27.
  EXPECT_EQ(FontPixelHeight(FindNativeFont(FontHandle(bold))), 29);
  EXPECT_EQ(FontPixelHeight(FindNativeFont(FontHandle(small))), 27);
  bool isBold = false;
  EXPECT_EQ(FamilyAndBold(bold, &isBold), "Liberation Sans");
  EXPECT_TRUE(isBold);
  EXPECT_EQ(FamilyAndBold(normal, &isBold), "Liberation Sans");
  EXPECT_FALSE(isBold);

  ASSERT_NE(BeginDrawing(ScreenDrawTarget()), nullptr);
  SetDrawFont(FontHandle(normal));
  int normalWidth = TextPixelWidth("Punkte");
  SetDrawFont(FontHandle(bold));
  int boldWidth = TextPixelWidth("Punkte");
  // The bold face must measure wider for the same text.
  EXPECT_GT(boldWidth, normalWidth);
  EndDrawing();

  intptr_t numbered = LoadFontFace(2, "Arial", 12, 0);
  // A numbered font's handle is what FontHandle returns for that number.
  EXPECT_EQ(numbered, FontHandle(2));
  FreeAllFonts();
  EXPECT_EQ(FontHandle(bold), 0);
  // After FreeAllFonts both the number and the native font are gone.
  EXPECT_EQ(FindNativeFont(numbered), nullptr);
}

}  // namespace
}  // namespace gfxtest
