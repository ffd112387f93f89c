#include "engine/input/keyboard.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr int kA = 30, kB = 48, kLeftShift = 42, kAUmlaut = 40, kKeypadDecimal = 83,
              kKeypad7 = 71, kKeypadDivide = 181;

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_TRUE(platform::InitVideo());
    ASSERT_TRUE(platform::OpenWindow(1024, 768, "test"));
    ShutdownKeyboard();
    ASSERT_NE(InitKeyboard(), 0);
  }
  void TearDown() override {
    ShutdownKeyboard();
    headless::Reset();
  }
  static void Down(int code) { headless::InjectKey(code, true); }
  static void Up(int code) { headless::InjectKey(code, false); }
  // Types the keys: all go down, then all come up, within one frame.
  static std::string TypeTogether(std::initializer_list<int> codes) {
    for (int code : codes) Down(code);
    EXPECT_EQ(PollKeyboard(), 1);
    EXPECT_EQ(KeyboardChar(), "");
    for (int code : codes) Up(code);
    EXPECT_EQ(PollKeyboard(), 1);
    return KeyboardChar();
  }
};

TEST_F(KeyboardTest, ReleaseAnswersOnceInTheFrameAfterTheKeyWasLetGo) {
  Down(kKeyEscape);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(PollKeyboard(), 1);
    EXPECT_EQ(KeyReleased(kKeyEscape), 0) << frame;
  }
  Up(kKeyEscape);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kKeyEscape), 1);
  EXPECT_EQ(KeyReleased(kKeyEscape), 0);   // the memory is shared: one event for every caller
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kKeyEscape), 0);
}

TEST_F(KeyboardTest, ReleaseIsMissedUnlessAQuestionSawTheKeyHeld) {
  // Pressed and let go between two polls: the device shows it held to that one poll, but no
  // question looked then.
  Down(kKeyReturn);
  Up(kKeyReturn);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyHeld(kKeyReturn), 128);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kKeyReturn), 0);

  // Held across a poll, but nobody asked about it while it was held.
  Down(kKeySpace);
  ASSERT_EQ(PollKeyboard(), 1);
  Up(kKeySpace);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kKeySpace), 0);

  // Any-key questions see every key held and report the release of any.
  Down(kKeyP);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kAnyKey), 0);
  Up(kKeyP);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kAnyKey), 1);
  EXPECT_EQ(KeyReleased(kKeyP), 0);   // consumed by the any-key question
}

TEST_F(KeyboardTest, HeldAnswers128ForOneKeyAnd1ForAny) {
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyHeld(kKeyF4), 0);
  EXPECT_EQ(KeyHeld(kAnyKey), 0);
  Down(kKeyF4);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyHeld(kKeyF4), 128);
  EXPECT_EQ(KeyHeld(kAnyKey), 1);
  EXPECT_EQ(KeyHeld(kKeyEscape), 0);
  EXPECT_EQ(KeyHeld(300), 0);
  EXPECT_EQ(KeyReleased(-7), 0);
}

TEST_F(KeyboardTest, CharactersComeInScanCodeOrderWhenLetGoTogether) {
  EXPECT_EQ(TypeTogether({kB, kA}), "ab");
  EXPECT_EQ(TypeTogether({kLeftShift}), "");
}

TEST_F(KeyboardTest, CharactersFollowTheGermanLayoutAndShift) {
  EXPECT_EQ(TypeTogether({kAUmlaut}), "\xE4");
  EXPECT_EQ(TypeTogether({21}), "z");   // the key right of T
  // Shift held while the letter goes down gives the capital, even when Shift is let go first.
  Down(kLeftShift);
  ASSERT_EQ(PollKeyboard(), 1);
  KeyboardChar();
  EXPECT_EQ(TypeTogether({kAUmlaut, kA}), "A\xC4");
  Up(kLeftShift);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyboardChar(), "");
}

TEST_F(KeyboardTest, KeypadGivesFixedCharactersAndReturnAndBackspaceGiveNone) {
  // The German layout's decimal key gives a comma; the keypad rule makes it a point.
  EXPECT_EQ(TypeTogether({kKeypad7, kKeypadDecimal}), "7.");
  EXPECT_EQ(TypeTogether({kKeypadDivide}), "/");
  EXPECT_EQ(TypeTogether({kKeyReturn, kKeyBackspace, 156}), "");
  EXPECT_EQ(TypeTogether({kKeyBackspace, kA}), "a");
}

TEST_F(KeyboardTest, WithoutFocusThePollFailsAndEveryQuestionAnswersNothing) {
  Down(kA);
  ASSERT_EQ(PollKeyboard(), 1);
  EXPECT_EQ(KeyReleased(kA), 0);
  EXPECT_EQ(KeyboardChar(), "");
  headless::InjectFocus(false);
  EXPECT_EQ(PollKeyboard(), 0);
  EXPECT_EQ(KeyHeld(kAnyKey), 0);
  EXPECT_EQ(KeyReleased(kA), 0);
  EXPECT_EQ(KeyboardChar(), "");
  headless::InjectFocus(true);
  ASSERT_EQ(PollKeyboard(), 1);
  // The key is up after the focus came back: the release seen before still counts once.
  EXPECT_EQ(KeyReleased(kA), 1);
  EXPECT_EQ(KeyboardChar(), "a");
}

TEST_F(KeyboardTest, NothingAnswersBeforeTheFirstPoll) {
  EXPECT_EQ(KeyHeld(kAnyKey), 0);
  EXPECT_EQ(KeyReleased(kAnyKey), 0);
  EXPECT_EQ(KeyboardChar(), "");
}

}  // namespace
