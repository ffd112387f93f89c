/*
 * Tests the registered picture decoders directly on in-memory PNG and JPEG files: each decoded
 * picture must come out as 8-bit blue, green, red, with alpha only when the source had it, in rows
 * padded to 4 bytes. The tests cover widening of grey and palette data, cutting 16-bit samples
 * down, interlacing, refusal of damaged or oversized data, and the order in which registered
 * decoders are tried. SetUp registers the PNG and JPEG decoders before each test.
 */
#include "engine/gfx/image_decoders.h"

#include "gfx_test_support.h"

namespace gfxtest {
namespace {

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPngDecoder();
    RegisterJpegDecoder();
  }
  // Blue, green, red (, alpha) of one decoded pixel.
  static std::vector<int> At(const DecodedPicture& p, int x, int y) {
    // Row(y) gives the start of row y, and each pixel spans bytesPerPixel bytes, so the returned
    // vector has 3 or 4 entries.
    const uint8_t* px = p.Row(y) + x * p.bytesPerPixel;
    return std::vector<int>(px, px + p.bytesPerPixel);
  }
};

TEST_F(DecoderTest, PngKindsAndWidening) {
  struct Case {
    const char* name;
    Bytes file;
    bool alpha;
    int x, y;
    std::vector<int> expected;
  } cases[] = {
      {"grey 1-bit", EncodePngRaw(4, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}), false, 2, 0, {255, 255, 255}},
      {"grey 1-bit dark", EncodePngRaw(4, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}), false, 1, 0, {0, 0, 0}},
      {"grey with alpha", EncodePngRaw(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 255, 30, 64}}), true, 1, 0,
       {30, 30, 30, 64}},
      {"palette, transparency dropped",
       EncodePngRaw(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, false, {{255, 0, 0}, {0, 0, 255}}, {0, 0}),
       false, 0, 0, {0, 0, 255}},
      {"16-bit cut to 8", EncodePngRaw(1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}),
       false, 0, 0, {0x9A, 0x56, 0x12}},
      {"rgba", EncodePng(1, 1, {Argb(7, 1, 2, 3)}, true), true, 0, 0, {3, 2, 1, 7}},
  };
  for (const Case& c : cases) {
    DecodedPicture p;
    ASSERT_TRUE(DecodeWithDecoders(c.file.data(), c.file.size(), &p)) << c.name;
    EXPECT_EQ(p.hasAlpha, c.alpha) << c.name;
    EXPECT_EQ(p.bytesPerPixel, c.alpha ? 4 : 3) << c.name;
    // Every row stride must be a multiple of 4 bytes.
    EXPECT_EQ(p.stride % 4, 0) << c.name;
    EXPECT_EQ(At(p, c.x, c.y), c.expected) << c.name;
  }
}

TEST_F(DecoderTest, InterlacedPngDecodesEveryPass) {
  std::vector<Bytes> rows;
  for (int y = 0; y < 9; ++y) {
    Bytes row;
    for (int x = 0; x < 9; ++x) row.insert(row.end(), {static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 20), 77});
    rows.push_back(row);
  }
  // With Adam7 interlacing, a 9 by 9 picture puts pixels in all seven passes, so a pass dropped by
  // the decoder leaves wrong values.
  Bytes file = EncodePngRaw(9, 9, PNG_COLOR_TYPE_RGB, 8, rows, true);
  DecodedPicture p;
  ASSERT_TRUE(DecodeWithDecoders(file.data(), file.size(), &p));
  for (int y = 0; y < 9; ++y) {
    // Red was x * 20 and green y * 20, at most 160, so exact equality checks every pixel.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At(p, x, y), (std::vector<int>{77, y * 20, x * 20}));
  }
}

TEST_F(DecoderTest, JpegGreyBecomesRgbInBlueGreenRedOrder) {
  Bytes grey(8 * 8, 200);
  Bytes file = EncodeJpeg(8, 8, 1, grey);
  DecodedPicture p;
  ASSERT_TRUE(DecodeWithDecoders(file.data(), file.size(), &p));
  EXPECT_FALSE(p.hasAlpha);
  EXPECT_EQ(p.width, 8);
  std::vector<int> px = At(p, 3, 3);
  // JPEG is lossy, so grey 200 may come back up to 2 off, but all three channels must agree.
  EXPECT_NEAR(px[0], 200, 2);
  EXPECT_EQ(px[0], px[1]);
  EXPECT_EQ(px[1], px[2]);

  Bytes red(8 * 8 * 3);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 250;
  Bytes colour = EncodeJpeg(8, 8, 3, red);
  ASSERT_TRUE(DecodeWithDecoders(colour.data(), colour.size(), &p));
  px = At(p, 4, 4);
  // The source was pure red, so the blue byte (index 0) stays low and the red byte (index 2) high.
  EXPECT_LT(px[0], 20);
  EXPECT_GT(px[2], 230);
}

TEST_F(DecoderTest, DamagedDataIsRefused) {
  Bytes png = EncodePng(4, 4, UniquePicture(4, 4), false);
  Bytes jpeg = EncodeJpeg(8, 8, 1, Bytes(64, 9));
  DecodedPicture p;
  // Cuts inside the signature, inside the IHDR chunk, and through the image data must all fail.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{33}, png.size() / 2, png.size() - 13}) {
    EXPECT_FALSE(DecodeWithDecoders(png.data(), cut, &p)) << cut;
  }
  EXPECT_FALSE(DecodeWithDecoders(jpeg.data(), 40, &p));
  // A header asking for an enormous picture is refused before anything is allocated.
  Bytes huge = png;
  // Byte 16 is the top byte of the IHDR width, so the width becomes at least 0x7F000000.
  huge[16] = 0x7F;
  EXPECT_FALSE(DecodeWithDecoders(huge.data(), huge.size(), &p));
  const uint8_t nothing[] = {0x42};
  EXPECT_FALSE(DecodeWithDecoders(nothing, 1, &p));
  BitmapPicture bitmap;
  Bytes bmp = EncodeBmp(3, 3, UniquePicture(3, 3));
  // A complete bitmap is read, and the same bytes one short are refused.
  EXPECT_TRUE(ReadBitmapPicture(bmp.data(), bmp.size(), &bitmap));
  EXPECT_FALSE(ReadBitmapPicture(bmp.data(), bmp.size() - 1, &bitmap));
}

TEST_F(DecoderTest, RegistrationOrderDecidesAndRegistersOnce) {
  // With no decoders registered even a valid PNG fails.
  ResetImageDecoders();
  Bytes png = EncodePng(1, 1, {Argb(255, 1, 2, 3)}, false);
  DecodedPicture p;
  EXPECT_FALSE(DecodeWithDecoders(png.data(), png.size(), &p));
  // Static so the captureless probe lambda can count its calls.
  static int calls = 0;
  ImageDecoder greedy{"greedy",
                      [](const uint8_t*, size_t, int* w, int* h) {
                        ++calls;
                        *w = *h = 1;
                        return 1;
                      },
                      [](const uint8_t*, size_t, uint8_t* row, ptrdiff_t) {
                        row[0] = 42;
                        return true;
                      }};
  RegisterImageDecoder(greedy);
  RegisterPngDecoder();
  // greedy is registered ahead of the PNG decoder, claims every input as 1 by 1 and writes 42, so
  // its output must win and its probe run exactly once.
  RegisterImageDecoder(greedy);
  ASSERT_TRUE(DecodeWithDecoders(png.data(), png.size(), &p));
  EXPECT_EQ(p.Row(0)[0], 42);
  EXPECT_EQ(calls, 1);
  // Clears the registry so the greedy decoder does not stay registered after this test.
  ResetImageDecoders();
}

}  // namespace
}  // namespace gfxtest
