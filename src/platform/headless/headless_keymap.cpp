#include "platform/headless/headless_keymap.h"

#include <array>

namespace headless {
namespace {

struct KeyText {
  int code;
  const char* plain;
  const char* shifted;
};

// Latin-1 bytes written as escapes: \xA7 section sign, \xB0 degree, \xDF sharp s,
// \xFC \xDC u umlaut, \xF6 \xD6 o umlaut, \xE4 \xC4 a umlaut.
constexpr KeyText kGermanLayout[] = {
    {2, "1", "!"}, {3, "2", "\""}, {4, "3", "\xA7"}, {5, "4", "$"}, {6, "5", "%"},
    {7, "6", "&"}, {8, "7", "/"}, {9, "8", "("}, {10, "9", ")"}, {11, "0", "="},
    {12, "\xDF", "?"},
    {14, "\b", "\b"},
    {16, "q", "Q"}, {17, "w", "W"}, {18, "e", "E"}, {19, "r", "R"}, {20, "t", "T"},
    {21, "z", "Z"}, {22, "u", "U"}, {23, "i", "I"}, {24, "o", "O"}, {25, "p", "P"},
    {26, "\xFC", "\xDC"}, {27, "+", "*"},
    {28, "\r", "\r"},
    {30, "a", "A"}, {31, "s", "S"}, {32, "d", "D"}, {33, "f", "F"}, {34, "g", "G"},
    {35, "h", "H"}, {36, "j", "J"}, {37, "k", "K"}, {38, "l", "L"},
    {39, "\xF6", "\xD6"}, {40, "\xE4", "\xC4"},
    {41, "", "\xB0"},   // ^ is a dead key; Shift gives the degree sign at once
    {43, "#", "'"},
    {44, "y", "Y"}, {45, "x", "X"}, {46, "c", "C"}, {47, "v", "V"}, {48, "b", "B"},
    {49, "n", "N"}, {50, "m", "M"}, {51, ",", ";"}, {52, ".", ":"}, {53, "-", "_"},
    {55, "*", "*"}, {57, " ", " "},
    // Keypad with num-lock on; the German decimal key gives a comma.
    {71, "7", "7"}, {72, "8", "8"}, {73, "9", "9"}, {74, "-", "-"},
    {75, "4", "4"}, {76, "5", "5"}, {77, "6", "6"}, {78, "+", "+"},
    {79, "1", "1"}, {80, "2", "2"}, {81, "3", "3"}, {82, "0", "0"}, {83, ",", ","},
    {86, "<", ">"},
    {156, "\r", "\r"}, {181, "/", "/"},
};

}  // namespace

std::string GermanKeyText(int set1Scancode, bool shift) {
  for (const KeyText& key : kGermanLayout) {
    if (key.code == set1Scancode) return shift ? key.shifted : key.plain;
  }
  return {};
}

}  // namespace headless
