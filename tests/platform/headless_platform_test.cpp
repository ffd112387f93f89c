#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class HeadlessPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_TRUE(platform::InitVideo());
    ASSERT_TRUE(platform::OpenWindow(4, 2, "Test"));
  }
  void TearDown() override { headless::Reset(); }

  void PresentBlack() {
    const std::vector<uint32_t> pixels(8, 0);
    platform::PresentPixels(pixels.data(), 4, 2, 4);
  }
};

TEST_F(HeadlessPlatform, FramesAdvanceTheClockBy17_17_16AndSleepsAtOnce) {
  headless::SetTickCount(1000);
  std::vector<uint32_t> ticks;
  for (int i = 0; i < 6; ++i) {
    PresentBlack();
    ticks.push_back(platform::TickCount());
  }
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1017, 1034, 1050, 1067, 1084, 1100}));

  // A sleep between frames does not disturb the frames' exact 50 ms per three.
  platform::Sleep(5);
  EXPECT_EQ(platform::TickCount(), 1105u);
  for (int i = 0; i < 3; ++i) PresentBlack();
  EXPECT_EQ(platform::TickCount(), 1155u);

  // 600 frames are exactly ten seconds.
  headless::SetTickCount(0);
  for (int i = 0; i < 600; ++i) PresentBlack();
  EXPECT_EQ(platform::TickCount(), 10000u);
  EXPECT_EQ(headless::FramesPresented(), 609u);
}

TEST_F(HeadlessPlatform, ClockWrapsLikeA32BitTickCounter) {
  headless::SetTickCount(0xFFFFFFF8u);
  PresentBlack();
  EXPECT_EQ(platform::TickCount(), 9u);
  platform::Sleep(0xFFFFFFFFu);
  EXPECT_EQ(platform::TickCount(), 8u);
}

TEST_F(HeadlessPlatform, KeepsTheLastFrameRowByRowFromAPitchedBuffer) {
  // Two rows of 3 pixels, 5 pixels apart: the padding must not reach the frame.
  const std::vector<uint32_t> pixels = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99};
  platform::PresentPixels(pixels.data(), 3, 2, 5);
  int width = 0;
  int height = 0;
  const std::vector<uint32_t>& frame = headless::LastFrame(&width, &height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(frame, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(HeadlessPlatform, KeysGiveGermanTextWithShiftAsHeldAtThePress) {
  constexpr int kY = 21;   // the key right of T: "z" on a German layout
  constexpr int kLeftShift = 42;
  uint8_t keys[256];

  headless::InjectKey(kY, true);
  ASSERT_TRUE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[kY], 1);
  EXPECT_EQ(platform::KeyText(kY), "z");
  headless::InjectKey(kY, false);

  headless::InjectKey(kLeftShift, true);
  headless::InjectKey(kY, true);
  headless::InjectKey(kLeftShift, false);
  headless::InjectKey(kY, false);
  ASSERT_TRUE(platform::ReadKeyboardState(keys));   // the quick tap, seen once
  ASSERT_TRUE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[kY], 0);
  EXPECT_EQ(platform::KeyText(kY), "Z");   // the text of the last press stays
  EXPECT_EQ(platform::KeyText(300), "");
}

TEST_F(HeadlessPlatform, MouseEventsComeOutOnceInOrder) {
  headless::InjectMouseMotion(3, -4);
  headless::InjectMouseButton(0, true);
  headless::InjectMouseWheel(-2);
  headless::InjectMouseButton(1, false);
  const std::vector<platform::MouseEvent> events = platform::TakeMouseEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, platform::MouseEvent::Motion);
  EXPECT_EQ(events[0].dx, 3);
  EXPECT_EQ(events[0].dy, -4);
  EXPECT_EQ(events[1].kind, platform::MouseEvent::ButtonDown);
  EXPECT_EQ(events[1].button, 0);
  EXPECT_EQ(events[2].kind, platform::MouseEvent::Wheel);
  EXPECT_EQ(events[2].wheel, -2);
  EXPECT_EQ(events[3].kind, platform::MouseEvent::ButtonUp);
  EXPECT_EQ(events[3].button, 1);
  EXPECT_TRUE(platform::TakeMouseEvents().empty());
}

TEST_F(HeadlessPlatform, WithoutFocusNothingIsHeldOrBuffered) {
  uint8_t keys[256];
  headless::InjectKey(30, true);
  headless::InjectMouseMotion(1, 1);
  headless::InjectFocus(false);
  EXPECT_FALSE(platform::HasFocus());
  headless::InjectKey(31, true);
  headless::InjectMouseButton(0, true);
  EXPECT_FALSE(platform::ReadKeyboardState(keys));
  EXPECT_TRUE(platform::TakeMouseEvents().empty());

  headless::InjectFocus(true);
  ASSERT_TRUE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[30], 0) << "a key held across the focus change must not stay held";
  EXPECT_EQ(keys[31], 0);
}

TEST_F(HeadlessPlatform, PumpHookSeesFramesPresentedAndRunsBeforeInputIsRead) {
  std::vector<uint64_t> calls;
  headless::SetPumpHook([&](uint64_t frame) {
    calls.push_back(frame);
    if (frame == 1) headless::InjectKey(57, true);
  });
  platform::PumpEvents();
  PresentBlack();
  uint8_t keys[256];
  ASSERT_TRUE(platform::ReadKeyboardState(keys));   // no pump by the reader itself
  EXPECT_EQ(keys[57], 1);
  EXPECT_EQ(calls, (std::vector<uint64_t>{0, 1}));

  std::vector<uint64_t> presented;
  headless::SetPresentHook([&](uint64_t frame) { presented.push_back(frame); });
  PresentBlack();
  EXPECT_EQ(presented, (std::vector<uint64_t>{2}));
}

TEST_F(HeadlessPlatform, NoDisplayMeansNoVideo) {
  headless::Reset();
  headless::SetDisplayAvailable(false);
  EXPECT_FALSE(platform::InitVideo());
  EXPECT_FALSE(platform::OpenWindow(1024, 768, "Varnex"));
}

TEST_F(HeadlessPlatform, QuitAndWindowState) {
  EXPECT_TRUE(headless::WindowOpen());
  EXPECT_EQ(headless::WindowTitle(), "Test");
  EXPECT_FALSE(platform::QuitRequested());
  headless::InjectQuit();
  EXPECT_TRUE(platform::QuitRequested());
  platform::CloseWindow();
  EXPECT_FALSE(headless::WindowOpen());
}

TEST_F(HeadlessPlatform, AQuickTapOrClickIsSeenByOneReadAndLetGoByTheNext) {
  uint8_t keys[256];
  // Pressed and let go before any read, as a script's down and up in one frame.
  headless::InjectKey(57, true);
  headless::InjectKey(57, false);
  ASSERT_TRUE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[57], 1) << "a tap between two reads must be seen held once";
  ASSERT_TRUE(platform::ReadKeyboardState(keys));
  EXPECT_EQ(keys[57], 0);

  // A click between two polls: the press with what came before it, then the release and the
  // rest. A release whose press an earlier poll saw goes out at once.
  headless::InjectMouseMotion(1, 0);
  headless::InjectMouseButton(0, true);
  headless::InjectMouseButton(0, false);
  headless::InjectMouseMotion(2, 0);
  headless::InjectMouseButton(1, false);
  std::vector<platform::MouseEvent> first = platform::TakeMouseEvents();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1].kind, platform::MouseEvent::ButtonDown);
  std::vector<platform::MouseEvent> second = platform::TakeMouseEvents();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].kind, platform::MouseEvent::ButtonUp);
  EXPECT_EQ(second[0].button, 0);
  EXPECT_EQ(second[1].dx, 2);
  EXPECT_EQ(second[2].kind, platform::MouseEvent::ButtonUp);
  EXPECT_TRUE(platform::TakeMouseEvents().empty());
}

// The virtual pad: nothing before InitPad or while unplugged; a quick tap is held for one
// read; plugging in or out starts from rest; rumbles reach only a plugged-in pad.
TEST_F(HeadlessPlatform, ThePadIsReadAsPluggedPressedAndTilted) {
  headless::InjectPadConnected(true);
  EXPECT_FALSE(platform::ReadPad().connected) << "no pad support before InitPad";
  ASSERT_TRUE(platform::InitPad(""));
  platform::PadState pad = platform::ReadPad();
  EXPECT_TRUE(pad.connected);
  EXPECT_EQ(pad.buttons, 0u);

  headless::InjectPadButton(platform::kPadA, true);
  headless::InjectPadButton(platform::kPadA, false);   // let go before the read
  headless::InjectPadButton(platform::kPadStart, true);
  headless::InjectPadAxis(platform::kPadLeftX, -40000);   // held to the axis's range
  pad = platform::ReadPad();
  EXPECT_EQ(pad.buttons, 1u << platform::kPadA | 1u << platform::kPadStart);
  EXPECT_EQ(pad.axes[platform::kPadLeftX], -32768);
  pad = platform::ReadPad();
  EXPECT_EQ(pad.buttons, 1u << platform::kPadStart) << "the tap is let go by the next read";

  platform::RumblePad(1000, 50);
  int rumbles = 0;
  EXPECT_EQ(headless::LastPadRumble(&rumbles).milliseconds, 50u);
  EXPECT_EQ(rumbles, 1);

  headless::InjectPadConnected(false);
  EXPECT_TRUE(platform::ReadPad() == platform::PadState{});
  platform::RumblePad(1000, 50);
  headless::InjectPadButton(platform::kPadB, true);   // ignored while unplugged
  headless::LastPadRumble(&rumbles);
  EXPECT_EQ(rumbles, 1) << "no rumble without a pad";
  headless::InjectPadConnected(true);
  pad = platform::ReadPad();
  EXPECT_TRUE(pad.connected);
  EXPECT_EQ(pad.buttons, 0u);
  EXPECT_EQ(pad.axes[platform::kPadLeftX], 0);
  platform::ShutdownPad();
  EXPECT_FALSE(platform::ReadPad().connected);
}

TEST_F(HeadlessPlatform, AWaitedFrameAdvancesTheClockAndTheFramesLikeAPresentedOne) {
  headless::SetTickCount(0);
  std::vector<uint64_t> frames;
  std::vector<uint64_t> pumped;
  headless::SetFrameHook([&](uint64_t frame) { frames.push_back(frame); });
  headless::SetPumpHook([&](uint64_t frame) { pumped.push_back(frame); });
  PresentBlack();
  platform::WaitForEventOrFrame();
  platform::PumpEvents();
  platform::WaitForEventOrFrame();
  EXPECT_EQ(platform::TickCount(), 50u) << "three frames, whether shown or waited";
  EXPECT_EQ(headless::FramesPresented(), 1u);
  EXPECT_EQ(headless::FramesElapsed(), 3u);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(pumped, (std::vector<uint64_t>{2}));
}

TEST_F(HeadlessPlatform, QuitSignalsAndCloseAreOneQuitRequestUntilForgotten) {
  platform::CatchQuitSignals();
#if defined(_WIN32)
  // Windows has no SIGHUP; its console events are the Windows backend's (quit_signals_windows).
  for (int signal : {SIGINT, SIGTERM}) {
#else
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
#endif
    EXPECT_FALSE(platform::QuitRequested());
    std::raise(signal);   // the process lives on: the handler only sets the flag
    EXPECT_TRUE(platform::QuitRequested()) << "signal " << signal;
    platform::ForgetQuitRequest();
  }
  headless::InjectQuit();
  EXPECT_TRUE(platform::QuitRequested());
  platform::ForgetQuitRequest();
  EXPECT_FALSE(platform::QuitRequested());
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
#if !defined(_WIN32)
  std::signal(SIGHUP, SIG_DFL);
#endif
}

}  // namespace
