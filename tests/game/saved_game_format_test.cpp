/*
 * Checks the plain saved-game layout: 20 little-endian 32-bit header values, then five per enemy
 * and six per shot. It also checks that DecodeSavedGame rejects counts the bytes cannot hold.
 */
#include "game/saved_game_format.h"

#include <gtest/gtest.h>

#include <string>

#include "game/saved_game_sample.h"

namespace {

using saved_game_test::Int32At;
using saved_game_test::LittleEndian;
using saved_game_test::SampleSave;

TEST(SavedGameFormat, LengthAndRoundTrip) {
  const SavedGame save = SampleSave();
  const std::string plain = EncodeSavedGame(save);
  EXPECT_EQ(plain.size(), 4u * (20 + 5 * 6 + 6 * 3));  // 272
  EXPECT_EQ(Int32At(plain, 0), 7);
  EXPECT_EQ(Int32At(plain, 5), -2);
  EXPECT_EQ(Int32At(plain, 17), 6);
  EXPECT_EQ(Int32At(plain, 18), 3);
  EXPECT_EQ(Int32At(plain, 19), 640);
  EXPECT_EQ(Int32At(plain, 20 + 5 * 5), 10);             // type of the sixth enemy
  // Value 67 lies past the header (20), six enemies (30) and two shots (12), at the sixth field of
  // the third shot.
  EXPECT_EQ(Int32At(plain, 20 + 30 + 12 + 5), 255);      // homing of the third shot

  SavedGame back;
  ASSERT_TRUE(DecodeSavedGame(plain, &back));
  EXPECT_EQ(EncodeSavedGame(back), plain);
}

TEST(SavedGameFormat, CountsThatDoNotFitAreRejected) {
  const std::string plain = EncodeSavedGame(SampleSave());
  SavedGame out;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Copies the encoded sample with value number index replaced, to forge a header count.
  auto withValue = [&](size_t index, int32_t value) {
    std::string b = plain;
    b.replace(index * 4, 4, LittleEndian(static_cast<uint32_t>(value)));
    return b;
  };
  // Seven enemies would need 20 + 35 + 18 = 73 values, or 292 bytes, more than the 272 present.
  const Case cases[] = {
      {"empty", ""},
      {"shorter than the header", plain.substr(0, 79)},
      {"one shot missing", plain.substr(0, plain.size() - 24)},
      {"last byte missing", plain.substr(0, plain.size() - 1)},
      {"enemy count too large", withValue(17, 7)},
      {"huge enemy count", withValue(17, 0x7FFFFFFF)},
      {"negative enemy count", withValue(17, -1)},
      {"negative shot count", withValue(18, -5)},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeSavedGame(c.bytes, &out)) << c.what;
  EXPECT_TRUE(DecodeSavedGame(plain + "tail", &out)) << "bytes after the last shot are ignored";
}

}  // namespace
