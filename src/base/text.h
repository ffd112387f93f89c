#pragma once
// Text operations the game builds its strings with.
//
//   std::string line = "du hast " + TextFromNumber(score) + " Punkte";
//   std::string tail = MidText(name, 4, 10);      // positions are 1-based
//   int64_t value = NumberFromText("  -$ff");      // -255
//
// A text is a byte string in Latin-1 without zero bytes: every operation reads its argument up
// to the first zero byte, so a std::string holding one behaves as the text before it. The empty
// text stands for an absent one. Lengths below 0 count as 0. No operation changes its argument.
#include <cstdint>
#include <string>
#include <string_view>

int64_t TextLength(std::string_view text);
// Decimal digits with "-" in front of negative numbers (INT64_MIN included), no padding.
std::string TextFromNumber(int64_t value);
// Blanks and tabs, optional sign, then "$" hex digits, "%" binary digits or decimal digits up to
// the first other character; no digits give 0. Wraps silently in 64 bits.
int64_t NumberFromText(std::string_view text);
// Code 0..255 of the first byte; 0 for the empty text.
int CharCode(std::string_view text);
// The one-byte text of the code's low byte; the empty text for 0.
std::string CharText(int code);
std::string SpaceText(int64_t count);
// The first min(count, length) bytes.
std::string LeftText(std::string_view text, int64_t count);
// Up to count bytes from 1-based position start; start <= 1 starts at the beginning, a start
// beyond the end gives the empty text.
std::string MidText(std::string_view text, int64_t start, int64_t count = INT64_MAX);
// a..z and 0xE0..0xFF down by 32 (so 0xF7 becomes 0xD7 and 0xFF becomes 0xDF).
std::string UpperCaseText(std::string_view text);
// A..Z and 0xC0..0xDE up by 32 (sharp s 0xDF stays).
std::string LowerCaseText(std::string_view text);
