/*
 * Tests the text helpers: number parsing with sign, $ hex and % binary prefixes, number
 * formatting, clamped substrings, Latin-1 case mapping, and character and length helpers.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>

using namespace std::string_literals;

TEST(Text, NumberFromText) {
  struct Case { std::string text; int64_t value; };
  const Case cases[] = {
      {"", 0},
      {"  -$ff", -255},
      {"%101", 5},
      {"12abc", 12},
      {"abc", 0},
      {"\t+42", 42},
      {"$FfG", 255},
      {"%1012", 5},
      {"$", 0},
      {"-", 0},
      {" - 5", 0},          // no blanks after the sign
      {"0042", 42},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"18446744073709551617", 1},  // wraps in 64 bits
      {"$FFFFFFFFFFFFFFFF", -1},
      {"7\0" "8"s, 7},      // a text ends at its zero byte
  };
  // Parsing stops at the first character that does not fit, yields 0 when no digit follows, and
  // wraps in 64 bits: 2^64 + 1 gives 1.
  for (const Case& c : cases) EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, TextFromNumber) {
  struct Case { int64_t value; const char* text; };
  const Case cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {1234567890, "1234567890"},
      {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"},
      {INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFromNumber(c.value), c.text);
}

TEST(Text, LeftAndMid) {
  const std::string abcde = "abcde";
  // Positions are 1-based: start 4 takes "de" and the length is clamped at the text's end; starts
  // below 1 act as 1, and starts past the end or negative lengths give empty text.
  EXPECT_EQ(MidText(abcde, 4, 10), "de");
  EXPECT_EQ(MidText(abcde, 0, 2), "ab");
  EXPECT_EQ(MidText(abcde, -5, 2), "ab");
  EXPECT_EQ(MidText(abcde, 9, 2), "");
  EXPECT_EQ(MidText(abcde, 6, 1), "");
  EXPECT_EQ(MidText(abcde, 5, 1), "e");
  EXPECT_EQ(MidText(abcde, 2, -1), "");
  EXPECT_EQ(MidText(abcde, 2), "bcde");
  EXPECT_EQ(MidText("", 1, 1), "");
  EXPECT_EQ(LeftText(abcde, -1), "");
  EXPECT_EQ(LeftText(abcde, 0), "");
  EXPECT_EQ(LeftText(abcde, 3), "abc");
  EXPECT_EQ(LeftText(abcde, 99), "abcde");
  // The text ends at its zero byte, so only "ab" is there to take.
  EXPECT_EQ(LeftText("ab\0cd"s, 4), "ab");
}

TEST(Text, CaseConversionFollowsLatin1Rows) {
  EXPECT_EQ(UpperCaseText("gr\xfc\xdf" "e \xe4\xf6"), "GR\xdc\xdf" "E \xc4\xd6");
  // The whole 0xE0..0xFF row moves down by 0x20, 0xF7 and 0xFF included, while 0xDF stays as it
  // is.
  EXPECT_EQ(UpperCaseText("\xf7\xff\xe0"), "\xd7\xdf\xc0");
  EXPECT_EQ(UpperCaseText("az{}@[`"), "AZ{}@[`");
  EXPECT_EQ(LowerCaseText("GR\xdc\xdf" "E \xc4\xd6\xde\xc0"), "gr\xfc\xdf" "e \xe4\xf6\xfe\xe0");
  EXPECT_EQ(LowerCaseText("AZ@[\xbf"), "az@[\xbf");
}

TEST(Text, CharactersAndLengths) {
  // The first byte is read unsigned (0xE4 gives 228); empty text gives 0.
  EXPECT_EQ(CharCode(""), 0);
  EXPECT_EQ(CharCode("\xe4x"), 228);
  EXPECT_EQ(CharText(0), "");
  EXPECT_EQ(CharText(65), "A");
  EXPECT_EQ(CharText(252), "\xfc");
  EXPECT_EQ(SpaceText(3), "   ");
  EXPECT_EQ(SpaceText(-2), "");
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(TextLength("ab\0c"s), 2);
  EXPECT_EQ(TextLength(""), 0);
}
