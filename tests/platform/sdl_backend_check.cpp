// The sdl backend's event handling, on SDL's invisible "offscreen" video driver (named
// explicitly, which the backend accepts) with events pushed into SDL's queue. Built as its
// own executable: it links the sdl backend, not the headless one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace {

// Every test gets a freshly initialised video system and a 64x48 window, shut down again in
// TearDown.
class SdlBackend : public ::testing::Test {
 protected:
  // Set once for the suite, before any InitVideo, so SDL picks the offscreen driver.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void SetUp() override {
    ASSERT_TRUE(platform::InitVideo()) << SDL_GetError();
    ASSERT_TRUE(platform::OpenWindow(64, 48, "Varnex \xe4")) << SDL_GetError();
    // Pumping, then taking the mouse events, empties both buffers so each test starts from no
    // pending input.
    platform::PumpEvents();   // what opening the window itself queued
    platform::TakeMouseEvents();
  }
  void TearDown() override { platform::ShutdownVideo(); }

  static void PushKey(SDL_Scancode code, bool down, uint16_t mod = KMOD_NONE) {
    // The zero-initialised event leaves every unset field, such as the window id, at 0.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }
  static void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the event's buffer and always terminates it.
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    SDL_PushEvent(&event);
  }
  static void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    SDL_PushEvent(&event);
  }
  // The snapshot holds 256 entries indexed by set-1 code, so set1 must stay below 256, which the
  // keymap check enforces.
  static uint8_t Held(int set1) {
    uint8_t keys[256];
    platform::ReadKeyboardState(keys);
    return keys[set1];
  }
};

// Set-1 codes for A, Escape and Return, the same values the keymap table maps them to.
constexpr int kA = 30;
constexpr int kEscape = 1;
constexpr int kReturn = 28;

TEST_F(SdlBackend, KeysAreSet1CodesWithTheTextTheLayoutGave) {
  PushKey(SDL_SCANCODE_APOSTROPHE, true);   // the key right of L: "ä" on a German layout
  // The text arrives after its key press; KeyText(40) below expects this UTF-8 text back as the
  // single byte "\xe4".
  PushText("\xc3\xa4");
  PushKey(SDL_SCANCODE_ESCAPE, true);       // no text
  platform::PumpEvents();
  EXPECT_EQ(Held(40), 1);
  EXPECT_EQ(Held(kEscape), 1);
  EXPECT_EQ(platform::KeyText(40), "\xe4");
  EXPECT_EQ(platform::KeyText(kEscape), "");

  PushKey(SDL_SCANCODE_APOSTROPHE, false);
  PushKey(SDL_SCANCODE_ESCAPE, false);
  platform::PumpEvents();
  EXPECT_EQ(Held(40), 0);
  EXPECT_EQ(Held(kEscape), 0);
  EXPECT_EQ(platform::KeyText(40), "\xe4") << "the text of the last press stays";

  // A character outside Latin-1 gives no text.
  PushKey(SDL_SCANCODE_E, true);
  PushText("\xe2\x82\xac");   // euro sign
  platform::PumpEvents();
  // 18 is the set-1 code of E, two after Q's 16 in the keymap table.
  EXPECT_EQ(platform::KeyText(18), "");
}

// Press and release arrive in one pump: the key reads held for that pump and free only after the
// next.
TEST_F(SdlBackend, AQuickTapStaysHeldForOnePump) {
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  platform::PumpEvents();
  EXPECT_EQ(Held(kA), 1) << "a press and release between two frames must be seen";
  platform::PumpEvents();
  EXPECT_EQ(Held(kA), 0);

  // Pressed again in the same pump as the release: stays held.
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  // The last event of the pump is a press, so the key stays held even after a second, empty pump.
  PushKey(SDL_SCANCODE_A, true);
  platform::PumpEvents();
  platform::PumpEvents();
  EXPECT_EQ(Held(kA), 1);
}

TEST_F(SdlBackend, AltEnterIsKeptFromTheGame) {
  // Return pressed with left Alt and then released: across three pumps Return never reads as held.
  PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  platform::PumpEvents();
  PushKey(SDL_SCANCODE_RETURN, false);
  platform::PumpEvents();
  platform::PumpEvents();
  EXPECT_EQ(Held(kReturn), 0);
  // A plain Return afterwards is the game's again.
  PushKey(SDL_SCANCODE_RETURN, true);
  platform::PumpEvents();
  EXPECT_EQ(Held(kReturn), 1);
}

TEST_F(SdlBackend, FocusDrivesInputAndCloseIsAQuitRequest) {
  EXPECT_TRUE(platform::HasFocus()) << "an opened window starts with the focus";
  PushKey(SDL_SCANCODE_A, true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  platform::PumpEvents();
  EXPECT_FALSE(platform::HasFocus());
  uint8_t keys[256];
  // Without focus, ReadKeyboardState answers false and reports A as not held, although A was
  // pressed in the same pump.
  EXPECT_FALSE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[kA], 0);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 5;
  SDL_PushEvent(&motion);
  platform::PumpEvents();
  // The motion is dropped, not kept for after focus returns.
  EXPECT_TRUE(platform::TakeMouseEvents().empty()) << "nothing is buffered without focus";

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  platform::PumpEvents();
  EXPECT_TRUE(platform::HasFocus());
  EXPECT_TRUE(platform::ReadKeyboardState(keys));
  // A was pressed before the focus was lost and never released, yet reads 0 once the focus is
  // back.
  EXPECT_EQ(keys[kA], 0) << "a key held across the focus change is forgotten";

  EXPECT_FALSE(platform::QuitRequested());
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  platform::PumpEvents();
  EXPECT_TRUE(platform::QuitRequested());
}

TEST_F(SdlBackend, MouseEventsInOrderWithButtonsAndWheel) {
  std::vector<SDL_Event> events(5);
  for (auto& e : events) e = SDL_Event{};
  events[0].type = SDL_MOUSEMOTION;
  events[0].motion.xrel = -3;
  events[0].motion.yrel = 7;
  events[1].type = SDL_MOUSEBUTTONDOWN;
  events[1].button.button = SDL_BUTTON_RIGHT;
  events[2].type = SDL_MOUSEBUTTONUP;
  events[2].button.button = SDL_BUTTON_MIDDLE;
  events[3].type = SDL_MOUSEWHEEL;
  events[3].wheel.y = 2;
  events[3].wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  events[4].type = SDL_MOUSEBUTTONDOWN;
  // With X1 dropped, four of the five events come back, in the order they were pushed.
  events[4].button.button = SDL_BUTTON_X1;   // no such button in the game: dropped
  for (auto& e : events) SDL_PushEvent(&e);
  platform::PumpEvents();

  const std::vector<platform::MouseEvent> got = platform::TakeMouseEvents();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, platform::MouseEvent::Motion);
  EXPECT_EQ(got[0].dx, -3);
  EXPECT_EQ(got[0].dy, 7);
  EXPECT_EQ(got[1].kind, platform::MouseEvent::ButtonDown);
  // SDL's right button becomes 1 and its middle button 2.
  EXPECT_EQ(got[1].button, 1);
  EXPECT_EQ(got[2].kind, platform::MouseEvent::ButtonUp);
  EXPECT_EQ(got[2].button, 2);
  EXPECT_EQ(got[3].kind, platform::MouseEvent::Wheel);
  // The flipped direction negates the reported y: 2 becomes -2.
  EXPECT_EQ(got[3].wheel, -2) << "a flipped wheel still counts away from the user as positive";
  EXPECT_TRUE(platform::TakeMouseEvents().empty());
}

TEST_F(SdlBackend, PresentsFramesOfTheWindowSizeOnly) {
  std::vector<uint32_t> pixels(64 * 48, 0xFF0000u);
  // 64x48 matches the window; the 32-wide frame and the frame after CloseWindow are expected to be
  // ignored.
  platform::PresentPixels(pixels.data(), 64, 48, 64);   // must not crash
  platform::PresentPixels(pixels.data(), 32, 48, 64);   // another size: ignored
  platform::CloseWindow();
  platform::PresentPixels(pixels.data(), 64, 48, 64);   // no window: ignored
  // Once the window is closed, the backend reports no focus.
  EXPECT_FALSE(platform::HasFocus());
}

TEST_F(SdlBackend, AClickWithinOnePumpIsSeenDownByOneTakeAndUpByTheNext) {
  SDL_Event events[3] = {};
  events[0].type = SDL_MOUSEBUTTONDOWN;
  events[0].button.button = SDL_BUTTON_LEFT;
  events[1].type = SDL_MOUSEBUTTONUP;
  events[1].button.button = SDL_BUTTON_LEFT;
  events[2].type = SDL_MOUSEMOTION;
  events[2].motion.xrel = 4;
  for (auto& e : events) SDL_PushEvent(&e);
  platform::PumpEvents();

  // A down and an up of the same button in one pump are split: the first take returns only the
  // down, and the up plus everything queued after it wait for the next take.
  const std::vector<platform::MouseEvent> first = platform::TakeMouseEvents();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, platform::MouseEvent::ButtonDown);
  const std::vector<platform::MouseEvent> second = platform::TakeMouseEvents();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].kind, platform::MouseEvent::ButtonUp);
  EXPECT_EQ(second[1].dx, 4);
}

TEST_F(SdlBackend, AWaitEndsAtAnEventWhichTheNextPumpHandlesFirst) {
  // Nothing pending: the wait lasts about a frame.
  const uint64_t before = SDL_GetTicks64();
  platform::WaitForEventOrFrame();
  // With an empty queue the wait blocks for at least 10 ms.
  EXPECT_GE(SDL_GetTicks64() - before, 10u);

  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  // The wait removes the press from SDL's queue; the backend must keep it, so the next pump
  // handles it before the release still queued in SDL.
  platform::WaitForEventOrFrame();   // takes the press out of SDL's queue
  platform::PumpEvents();
  EXPECT_EQ(Held(kA), 1) << "the press that ended the wait comes before its release";
  platform::PumpEvents();
  EXPECT_EQ(Held(kA), 0);

  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // A close event that ends a wait is still handled by the next pump.
  platform::WaitForEventOrFrame();
  platform::PumpEvents();
  EXPECT_TRUE(platform::QuitRequested());
}

}  // namespace
