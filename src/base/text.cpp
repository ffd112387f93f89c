/*
 * Latin-1 byte-string helpers for the game's texts. Every function that reads a text first cuts it
 * at its first zero byte through AsText. Counts and positions are signed 64-bit values that are
 * clamped, not rejected: a count of 0 or below gives the empty text. Number conversion runs on
 * unsigned 64-bit values, so it wraps instead of failing.
 */
#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace {

// A text ends at its first zero byte, as the game's texts always have.
std::string_view AsText(std::string_view text) {
  // memchr finds the first zero byte; without one the whole view is the text.
  const void* zero = std::memchr(text.data(), 0, text.size());
  if (!zero) return text;
  return text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
}

// Letters of both cases are read, then any digit not below the base is refused, so "%102" stops at
// '2' and gives 2.
int DigitValue(char c, int base) {
  int value;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else {
    return -1;
  }
  return value < base ? value : -1;
}

}  // namespace

int64_t TextLength(std::string_view text) {
  return static_cast<int64_t>(AsText(text).size());
}

std::string TextFromNumber(int64_t value) {
  // Work on the unsigned magnitude so that INT64_MIN needs no special case.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // 24 bytes hold the 20 digits of the largest magnitude plus the sign.
  char digits[24];
  int at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  return std::string(digits + at, sizeof digits - static_cast<size_t>(at));
}

int64_t NumberFromText(std::string_view text) {
  text = AsText(text);
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // One sign is read only after leading blanks and tabs and before the base marker: "$-ff" stops
  // at '-' and gives 0.
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  } else if (at < text.size() && text[at] == '%') {
    base = 2;
    ++at;
  }
  // Kept: no overflow check, the value wraps in 64 bits.
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  // Negating in unsigned arithmetic makes "-9223372036854775808" come out as INT64_MIN.
  if (negative) value = 0 - value;
  return static_cast<int64_t>(value);
}

int CharCode(std::string_view text) {
  // The cast through unsigned char makes byte 0xE4 answer 228, not a negative number.
  return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

std::string CharText(int code) {
  // Only the low byte counts: 0x141 gives "A", and 256 gives the empty text because its low byte
  // is 0.
  char byte = static_cast<char>(code & 0xFF);
  return byte == 0 ? std::string() : std::string(1, byte);
}

std::string SpaceText(int64_t count) {
  if (count <= 0) return std::string();
  // A count too large to allocate answers the empty text instead of letting the exception out.
  try {
    return std::string(static_cast<size_t>(count), ' ');
  } catch (...) {
    return std::string();
  }
}

std::string LeftText(std::string_view text, int64_t count) {
  text = AsText(text);
  if (count <= 0) return std::string();
  // count is positive here, so the min keeps the cut within the text.
  return std::string(text.substr(0, static_cast<size_t>(std::min<uint64_t>(count, text.size()))));
}

std::string MidText(std::string_view text, int64_t start, int64_t count) {
  text = AsText(text);
  if (count <= 0) return std::string();
  // Example: MidText("abcdef", 4, 10) gives from = 3 and min(10, 3) = 3 bytes, "def"; a start of 0
  // or below starts at the first byte.
  uint64_t from = start <= 1 ? 0 : static_cast<uint64_t>(start) - 1;
  if (from >= text.size()) return std::string();
  return std::string(text.substr(static_cast<size_t>(from),
                                 static_cast<size_t>(std::min<uint64_t>(count, text.size() - from))));
}

std::string UpperCaseText(std::string_view text) {
  std::string result(AsText(text));
  for (char& c : result) {
    unsigned char b = static_cast<unsigned char>(c);
    // Kept: the whole 0xE0..0xFF row moves, so 0xF7 and 0xFF change too.
    if ((b >= 'a' && b <= 'z') || b >= 0xE0) c = static_cast<char>(b - 32);
  }
  return result;
}

std::string LowerCaseText(std::string_view text) {
  std::string result(AsText(text));
  for (char& c : result) {
    unsigned char b = static_cast<unsigned char>(c);
    // Example: 0xC4 becomes 0xE4; 0xDF is outside the range and stays.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE)) c = static_cast<char>(b + 32);
  }
  return result;
}
