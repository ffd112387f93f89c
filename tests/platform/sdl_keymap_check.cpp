// The sdl backend's key table: SDL scancodes (key positions) to set-1 scan codes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>

#include "platform/sdl/sdl_keymap.h"

namespace {

// Keys map by position, not by layout: Y is 21 and Z is 44. Extended keys sit 128 above their base
// key, so KP_ENTER is 156 = 28 + 128, Return's code. NONUSHASH and BACKSLASH both give 43, and
// UNKNOWN gives 0.
TEST(SdlKeymap, KeysMapToTheirSet1Codes) {
  const std::pair<SDL_Scancode, int> rows[] = {
      {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_P, 25},
      {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_S, 31},
      {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_B, 48},
      {SDL_SCANCODE_Y, 21},         {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F4, 62},        {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},       {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_RALT, 184},     {SDL_SCANCODE_HOME, 199},     {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_PAGEDOWN, 209},
      {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},   {SDL_SCANCODE_NONUSBACKSLASH, 86},
      {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (auto [sdl, set1] : rows) EXPECT_EQ(platform::Set1FromSdlScancode(sdl), set1) << sdl;
  // Scancodes outside 0 to SDL_NUM_SCANCODES - 1 give 0 instead of a table lookup.
  EXPECT_EQ(platform::Set1FromSdlScancode(-1), 0);
  EXPECT_EQ(platform::Set1FromSdlScancode(SDL_NUM_SCANCODES), 0);
}

// Every SDL scancode is checked: 0 means unmapped and is skipped, and NONUSHASH is skipped because
// it shares 43 with BACKSLASH.
TEST(SdlKeymap, NoTwoKeysShareACodeExceptTheKeyLeftOfReturn) {
  std::set<int> seen;
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int code = platform::Set1FromSdlScancode(sdl);
    if (code == 0 || sdl == SDL_SCANCODE_NONUSHASH) continue;
    EXPECT_TRUE(seen.insert(code).second) << "set-1 code " << code << " twice";
    // Every code must fit the 256-entry keyboard state that ReadKeyboardState fills.
    EXPECT_LT(code, 256);
  }
  // More than 100 distinct codes are required, so a table that maps almost nothing cannot pass.
  EXPECT_GT(seen.size(), 100u);
}

}  // namespace
