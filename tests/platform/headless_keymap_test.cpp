/*
 * Checks the headless platform's German key table code by code, with and without shift.
 */
#include "platform/headless/headless_keymap.h"

#include <gtest/gtest.h>

namespace {

TEST(GermanKeymap, KeysGiveTheCharactersOfAGermanLayout) {
  struct Case {
    int code;
    const char* plain;
    const char* shifted;
  };
  // Unknown codes such as 0 and 999 give empty text, umlauts and ß come out as single bytes, and
  // some keys give the same text in both states.
  const Case cases[] = {
      {2, "1", "!"},          {4, "3", "\xA7"},       {11, "0", "="},       {12, "\xDF", "?"},
      {21, "z", "Z"},         {44, "y", "Y"},         {26, "\xFC", "\xDC"}, {39, "\xF6", "\xD6"},
      {40, "\xE4", "\xC4"},   {30, "a", "A"},         {57, " ", " "},       {53, "-", "_"},
      {86, "<", ">"},         {41, "", "\xB0"},       {13, "", ""},         {28, "\r", "\r"},
      {14, "\b", "\b"},       {83, ",", ","},         {181, "/", "/"},      {42, "", ""},
      {62, "", ""},           {1, "", ""},            {0, "", ""},          {999, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(headless::GermanKeyText(c.code, false), c.plain) << c.code;
    EXPECT_EQ(headless::GermanKeyText(c.code, true), c.shifted) << c.code;
  }
}

}  // namespace
