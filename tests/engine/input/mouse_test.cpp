/*
 * Drives the mouse module through the headless platform, which queues motion, button and wheel
 * events that each `PollMouse` call applies together. Each test starts with a fresh sprite engine,
 * a 1024 x 768 display and the pointer polled once at (0, 0). The tests cover summed and clamped
 * motion, button order, wheel counts, a 24-entry event buffer that can overflow, and focus loss,
 * which freezes the state until the device is taken back.
 */
#include "engine/input/mouse.h"

#include <gtest/gtest.h>

#include "engine/gfx/display.h"
#include "platform/headless.h"

namespace {

// Button indices as the headless platform takes them; `MouseButton` counts from 1 (kLeft is button
// 1), and its 0 answers the wheel.
constexpr int kLeft = 0, kRight = 1, kMiddle = 2;

class MouseTest : public testing::Test {
 protected:
  void SetUp() override {
    // Other suites may leave the display engine running; it is started afresh here.
    ShutdownSpriteEngine();
    headless::Reset();
    ASSERT_NE(InitSprite(), 0);
    ASSERT_NE(OpenScreen(1024, 768, 32, "test"), 0);
    // The mouse is set up after the display is open, and the poll at (0, 0) gives every test the
    // same start.
    ShutdownMouse();
    ASSERT_EQ(InitMouse(), 1);
    SetMousePosition(0, 0);
    ASSERT_EQ(PollMouse(), 1);
  }
  // Torn down in the reverse order of SetUp, so the next suite finds nothing running.
  void TearDown() override {
    ShutdownMouse();
    CloseScreen();
    ShutdownSpriteEngine();
    headless::Reset();
  }
};

TEST_F(MouseTest, MotionIsSummedPerPollAndClampedToTheDisplay) {
  struct Case {
    int startX, startY, dx, dy, x, y;
  };
  // Clamping is to width - 1 and height - 1: 1000 + 50 = 1050 becomes 1023, and 700 + 100 = 800
  // becomes 767.
  const Case cases[] = {
      {1000, 700, 50, 100, 1023, 767},
      {1000, 700, -2000, -2000, 0, 0},
      {10, 10, 5, 7, 15, 17},
      {0, 0, 1023, 767, 1023, 767},
      {0, 0, 1024, 768, 1023, 767},
  };
  for (const Case& c : cases) {
    SetMousePosition(c.startX, c.startY);
    // Split into two events: both belong to the same poll.
    headless::InjectMouseMotion(c.dx - c.dx / 2, c.dy - c.dy / 2);
    headless::InjectMouseMotion(c.dx / 2, c.dy / 2);
    ASSERT_EQ(PollMouse(), 1);
    EXPECT_EQ(MouseX(), c.x) << c.startX << " + " << c.dx;
    EXPECT_EQ(MouseY(), c.y) << c.startY << " + " << c.dy;
  }
}

TEST_F(MouseTest, SetPositionIsUnclampedUntilTheNextPoll) {
  // The raw value is stored as given; only the next poll clamps it.
  SetMousePosition(2000, 2000);
  EXPECT_EQ(MouseX(), 2000);
  EXPECT_EQ(MouseY(), 2000);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseX(), 1023);
  EXPECT_EQ(MouseY(), 767);
  SetMousePosition(-5, 300);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseX(), 0);
  EXPECT_EQ(MouseY(), 300);
}

TEST_F(MouseTest, ButtonEventsApplyInOrder) {
  // Pressed and let go between two polls: down for one poll, up at the next.
  headless::InjectMouseButton(kLeft, true);
  headless::InjectMouseButton(kLeft, false);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(1), 1) << "a quick click must not be lost";
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(1), 0);

  // Up then down for the right button: applied in order, it ends down.
  headless::InjectMouseButton(kRight, false);
  headless::InjectMouseButton(kRight, true);
  headless::InjectMouseButton(kMiddle, true);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(1), 0);
  EXPECT_EQ(MouseButton(2), 1);
  EXPECT_EQ(MouseButton(3), 1);
  // Buttons keep their state across polls without events.
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(2), 1);
  EXPECT_EQ(MouseButton(4), 0);
}

TEST_F(MouseTest, ButtonZeroAnswersTheWheelMotionOfTheLastPoll) {
  headless::InjectMouseWheel(2);
  headless::InjectMouseWheel(-5);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(0), -3);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseButton(0), 0);
}

TEST_F(MouseTest, BufferOverflowSetsBothMainButtonsUpAndAppliesNothing) {
  headless::InjectMouseButton(kLeft, true);
  headless::InjectMouseButton(kRight, true);
  headless::InjectMouseButton(kMiddle, true);
  ASSERT_EQ(PollMouse(), 1);

  SetMousePosition(500, 400);
  headless::InjectMouseMotion(7, 7);
  // One motion entry plus 24 wheel entries is one more than the buffer holds. The poll fails,
  // buttons 1 and 2 are forced up, the middle stays down, and neither motion nor wheel is applied.
  for (int i = 0; i < 24; ++i) headless::InjectMouseWheel(1);   // 25 entries with the motion
  EXPECT_EQ(PollMouse(), 0);
  EXPECT_EQ(MouseButton(1), 0);
  EXPECT_EQ(MouseButton(2), 0);
  EXPECT_EQ(MouseButton(3), 1);
  EXPECT_EQ(MouseButton(0), 0);
  EXPECT_EQ(MouseX(), 500);
  EXPECT_EQ(MouseY(), 400);

  // Exactly 24 entries fit; a run of fine motion events counts as one report per axis.
  for (int i = 0; i < 200; ++i) headless::InjectMouseMotion(1, 0);
  for (int i = 0; i < 23; ++i) headless::InjectMouseWheel(1);
  EXPECT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseX(), 700);
  EXPECT_EQ(MouseButton(0), 23);
}

TEST_F(MouseTest, InactiveDisplayChangesNothingAndReleasesThePointer) {
  headless::InjectMouseButton(kLeft, true);
  headless::InjectMouseMotion(100, 50);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_TRUE(headless::RelativeMouse());

  headless::InjectFocus(false);
  PresentFrame();   // where the display learns of the focus change
  headless::InjectMouseMotion(10, 10);
  EXPECT_EQ(PollMouse(), 0);
  EXPECT_EQ(PollMouse(), 0);
  EXPECT_FALSE(headless::RelativeMouse());
  EXPECT_EQ(MouseButton(1), 1);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 50);

  headless::InjectFocus(true);
  PresentFrame();
  // The first poll after focus returns only reacquires the device and answers 0; motion counts
  // from the next poll.
  EXPECT_EQ(PollMouse(), 0);   // takes the device back
  EXPECT_TRUE(headless::RelativeMouse());
  headless::InjectMouseMotion(1, 1);
  ASSERT_EQ(PollMouse(), 1);
  EXPECT_EQ(MouseX(), 101);
  EXPECT_EQ(MouseY(), 51);
}

}  // namespace
