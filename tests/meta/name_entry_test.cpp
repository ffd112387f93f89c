#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keyboard.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "meta/highscore_screen.h"

namespace {

constexpr int kShift = 42;
// German layout scan codes.
constexpr int kA = 30, kB = 48, kE = 18, kN = 49, kZ = 21, kAUmlaut = 40, kOUmlaut = 39,
              kUUmlaut = 26, kSharpS = 12, kOne = 2, kSpace = 57, kComma = 51;

class NameEntryTest : public ::testing::Test {
 protected:
  NameEntryTest() {
    headless::Reset();
    platform::InitVideo();
    platform::OpenWindow(1024, 768, "test");  // a fresh window has the focus
    InitKeyboard();
    SetNameEntryText("");
  }
  ~NameEntryTest() override {
    ShutdownKeyboard();
    platform::ShutdownVideo();
  }

  // One frame of the entry loop: poll, then the field.
  std::string Frame() {
    platform::PumpEvents();
    PollKeyboard();
    return NameEntryField(512, 400, 10);
  }
  // The keys go down together in one frame and are let go together in the next; answers the
  // field's result of the frame in which they were let go.
  std::string Type(const std::vector<int>& codes, bool shift = false) {
    if (shift) headless::InjectKey(kShift, true);
    for (int code : codes) headless::InjectKey(code, true);
    Frame();
    for (int code : codes) headless::InjectKey(code, false);
    if (shift) headless::InjectKey(kShift, false);
    return Frame();
  }
};

TEST_F(NameEntryTest, KeepsOnlyLettersAndUmlautsInSmallLetters) {
  Type({kA}, true);         // "A"
  Type({kAUmlaut}, true);   // "Ä" stored small
  Type({kOUmlaut});
  Type({kUUmlaut});
  Type({kOne});
  Type({kSpace});
  Type({kSharpS});
  Type({kComma});
  Type({kZ});
  EXPECT_EQ(NameEntryText(), "a\xE4\xF6\xFCz");
}

TEST_F(NameEntryTest, LengthLimitAndTwoLettersInOneFrame) {
  for (int i = 0; i < 9; ++i) Type({kB});
  ASSERT_EQ(NameEntryText().size(), 9u);
  // Let go in the same frame: appended together in scan-code order, past the limit.
  Type({kA, kE});
  EXPECT_EQ(NameEntryText(), "bbbbbbbbbea");
  Type({kN});  // full: dropped
  EXPECT_EQ(NameEntryText().size(), 11u);

  // Each release of Backspace removes one letter; a letter typed while full is not kept for later.
  Type({kKeyBackspace});
  Type({kKeyBackspace});
  EXPECT_EQ(NameEntryText(), "bbbbbbbbb");
  Type({kZ});
  EXPECT_EQ(NameEntryText(), "bbbbbbbbbz");
}

TEST_F(NameEntryTest, ReturnGivesTheNameAndTheFieldKeepsIt) {
  EXPECT_EQ(Type({kKeyReturn}), "") << "an empty field confirms nothing";
  Type({kKeyBackspace});
  EXPECT_EQ(NameEntryText(), "");
  Type({kA});
  Type({kN});
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Type({kKeyReturn}), "an");
  // The next entry of the same run starts with the last name.
  EXPECT_EQ(NameEntryText(), "an");
  EXPECT_EQ(Type({kKeyReturn}), "an");
}

}  // namespace
