/*
 * Tests the sim script parser and the cursor that hands out its commands by frame. ParseSimScript
 * turns the text into SimCommand records holding a frame, a kind, the numeric arguments a, b and
 * c, a text and the source line, or fails with an error that begins "line N: ". A SimScriptCursor
 * over the parsed list is then drained one pump at a time with TakeDueCommands, while
 * InputCommandsLeft and ScriptExhausted report what is still waiting.
 */
#include <gtest/gtest.h>

#include "app/sim/sim_script.h"

namespace {

TEST(SimScript, ParsesEveryCommand) {
  const std::string script =
      "# warm-up\n"
      "\n"
      "@0 move 10 -5\n"
      "@3 press left   # a click\n"
      "release left\n"
      "@3 press middle\n"
      "@4 release right\n"
      "@10 key 42 down\n"
      "@10 key 30 up\n"
      "@12 focus lost\n"
      "@13 focus gained\n"
      "@20 shot frames/last frame#1.png\n"
      "@20 state  out.json  \n"
      "@30 display lost\n"
      "@31 display lost present\n"
      "@99 quit\n";
  std::vector<SimCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseSimScript(script, &commands, &error)) << error;
  // Sixteen script lines minus the leading comment and the blank line leave fourteen commands.
  ASSERT_EQ(commands.size(), 14u);

  struct Expected {
    uint64_t frame;
    SimCommandKind kind;
    int a, b;
    std::string text;
    int line;
  };
  const Expected expected[] = {
      {0, SimCommandKind::Move, 10, -5, "", 3},
      {3, SimCommandKind::Press, 0, 0, "", 4},
      {3, SimCommandKind::Release, 0, 0, "", 5},   // no @: the frame of the line before
      {3, SimCommandKind::Press, 2, 0, "", 6},
      {4, SimCommandKind::Release, 1, 0, "", 7},
      {10, SimCommandKind::Key, 42, 1, "", 8},
      {10, SimCommandKind::Key, 30, 0, "", 9},
      {12, SimCommandKind::Focus, 0, 0, "", 10},
      {13, SimCommandKind::Focus, 1, 0, "", 11},
      {20, SimCommandKind::Shot, 0, 0, "frames/last frame#1.png", 12},
      {20, SimCommandKind::State, 0, 0, "out.json", 13},
      {30, SimCommandKind::LoseDisplay, 0, 0, "", 14},
      {31, SimCommandKind::LoseDisplay, 1, 0, "", 15},
      {99, SimCommandKind::Quit, 0, 0, "", 16},
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(commands[i].frame, expected[i].frame);
    EXPECT_EQ(commands[i].kind, expected[i].kind);
    EXPECT_EQ(commands[i].a, expected[i].a);
    EXPECT_EQ(commands[i].b, expected[i].b);
    EXPECT_EQ(commands[i].text, expected[i].text);
    EXPECT_EQ(commands[i].line, expected[i].line);
  }
}

TEST(SimScript, BadLinesAreReportedWithTheirLineNumber) {
  struct Case {
    std::string badLine;
    std::string message;   // a part of the error
  };
  const Case cases[] = {
      {"@5 jump 3", "unknown command 'jump'"},
      {"@x move 1 1", "not a frame number"},
      {"@-1 move 1 1", "not a frame number"},
      {"@ move 1 1", "not a frame number"},
      {"@7", "command is missing"},
      {"@1 move 1", "usage: move DX DY"},
      {"@1 move 1 2 3", "usage: move DX DY"},
      {"@1 move 1.5 2", "whole numbers"},
      {"@1 move 99999999999 0", "whole numbers"},
      {"@1 press back", "left, right or middle"},
      {"@1 release", "usage"},
      {"@1 key 0 down", "1 to 255"},
      {"@1 key 256 down", "1 to 255"},
      {"@1 key 0x1c down", "1 to 255"},
      {"@1 key 28 pressed", "down or up"},
      {"@1 key 28", "usage"},
      {"@1 focus away", "lost or gained"},
      {"@1 shot", "file name is missing"},
      {"@1 state   # only a comment", "file name is missing"},
      {"@1 quit now", "usage: quit"},
      {"@1 display gone", "display: expected lost"},
      {"@1 display lost later", "display: expected lost"},
      {"@1 MOVE 1 1", "unknown command"},
      {"@1 pad", "usage: pad"},
      {"@1 pad plug", "usage: pad"},
      {"@1 pad connect now", "usage: pad"},
      {"@1 pad down", "usage: pad"},
      {"@1 pad down z", "unknown button 'z'"},
      {"@1 pad up A", "unknown button 'A'"},
      {"@1 pad axis leftx", "usage: pad"},
      {"@1 pad axis stick 5", "unknown axis 'stick'"},
      {"@1 pad axis leftx 32768", "-32768 to 32767"},
      {"@1 pad axis lefty -32769", "-32768 to 32767"},
      {"@1 pad axis lefty 0.5", "-32768 to 32767"},
      {"@0 move 1 1", "frames must not decrease"},   // after @1 below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badLine);
    const std::string script = "# header\n@1 move 0 0\n" + c.badLine + "\n@9 quit\n";
    std::vector<SimCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseSimScript(script, &commands, &error));
    // rfind with a start position of 0 matches only at the very beginning, so this checks for a
    // prefix.
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// SDL's names for the pad's buttons and axes, in SDL's order.
TEST(SimScript, PadCommandsTakeSdlsButtonAndAxisNames) {
  // For pad commands a holds the action, b the button or axis index and c the axis value; per the
  // expected table a is button 0, start 6 and dpright 14, while leftx is axis 0 and righttrigger
  // axis 5.
  const std::string script =
      "@1 pad connect\n@2 pad down a\n@2 pad up dpright\n@3 pad down start\n"
      "@4 pad axis leftx 32767\n@4 pad axis righttrigger -32768\n@5 pad disconnect\n";
  std::vector<SimCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseSimScript(script, &commands, &error)) << error;
  struct Expected {
    uint64_t frame;
    int action, index, value;
  };
  const Expected expected[] = {{1, kPadConnect, 0, 0},  {2, kPadDown, 0, 0},       {2, kPadUp, 14, 0},
                               {3, kPadDown, 6, 0},     {4, kPadAxis, 0, 32767},   {4, kPadAxis, 5, -32768},
                               {5, kPadDisconnect, 0, 0}};
  ASSERT_EQ(commands.size(), std::size(expected));
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(commands[i].kind, SimCommandKind::Pad);
    EXPECT_EQ(commands[i].frame, expected[i].frame);
    EXPECT_EQ(commands[i].a, expected[i].action);
    EXPECT_EQ(commands[i].b, expected[i].index);
    EXPECT_EQ(commands[i].c, expected[i].value);
  }
}

TEST(SimScript, WindowsLineEndsAndBlankLinesAreFine) {
  std::vector<SimCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseSimScript("\r\n   \r\n@1 key 28 down\r\n\t@2 key 28 up\r\n", &commands, &error))
      << error;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].frame, 2u);
  EXPECT_EQ(commands[1].line, 4);
}

// Traced: at frame 1 nothing is due. The first call at frame 2 returns "key 57 down" and "move 1
// 0", then stops before "key 57 up" because that key is already down in this batch; the second
// call at frame 2 returns the release and "key 30 down". Frame 4 finds nothing, quit at 5 is still
// pending, and a call at frame 50 takes it.
TEST(SimScript, DueCommandsComeOnceAndKeepAKeyHeldForOnePump) {
  std::vector<SimCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseSimScript("@2 key 57 down\n"
                             "move 1 0\n"
                             "key 57 up\n"
                             "key 30 down\n"
                             "@5 quit\n",
                             &commands, &error))
      << error;
  SimScriptCursor cursor{commands};
  EXPECT_TRUE(InputCommandsLeft(cursor));
  EXPECT_TRUE(TakeDueCommands(&cursor, 1).empty());

  // The release of Space waits for the next pump, so that one pump sees Space held.
  std::vector<SimCommand> first = TakeDueCommands(&cursor, 2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kind, SimCommandKind::Key);
  EXPECT_EQ(first[1].kind, SimCommandKind::Move);
  std::vector<SimCommand> second = TakeDueCommands(&cursor, 2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].b, 0);
  EXPECT_EQ(second[1].a, 30);
  EXPECT_TRUE(TakeDueCommands(&cursor, 4).empty());
  // ScriptExhausted counts every command, quit included, while InputCommandsLeft ignores quit,
  // which is why the two differ here.
  EXPECT_FALSE(ScriptExhausted(cursor));
  EXPECT_FALSE(InputCommandsLeft(cursor)) << "only quit is left: the player may take over";

  // A late pump takes everything that is due, in order.
  EXPECT_EQ(TakeDueCommands(&cursor, 50).size(), 1u);
  EXPECT_TRUE(ScriptExhausted(cursor));
}

}  // namespace
