// The whole game with the gamepad alone, on the headless runner: every screen through its pad
// controls, a fight, the name entry's letter picker and the table written with that name, and
// the game's recording replayed exactly; and the stick's steering (top speed, edges, dead zone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_run.h"

namespace {

using namespace meta_test;

// Frame by frame, as a script's lines are written.
class PadScript {
 public:
  explicit PadScript(int frame = 0) : frame_(frame) {}
  PadScript& At(int frame) {
    frame_ = frame;
    return *this;
  }
  PadScript& Wait(int frames) {
    frame_ += frames;
    return *this;
  }
  PadScript& Line(const std::string& command) {
    text_ += "@" + std::to_string(frame_) + " " + command + "\n";
    return *this;
  }
  // Down in one frame, up in the next; the script then stands one frame later.
  PadScript& Tap(const std::string& button, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Line("pad down " + button);
      ++frame_;
      Line("pad up " + button);
      ++frame_;
    }
    return *this;
  }
  int frame() const { return frame_; }
  const std::string& text() const { return text_; }

 private:
  int frame_;
  std::string text_;
};

// A resumed game with one hit point and no shield, 4321 points and one enemy before it: the
// first hit ends it. The table's last row has 1000 points, so the score enters it.
void PlantFragileGame(const GameFolder& folder) {
  PlantSave(folder, {10, 0, 1, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512,
                     0, 500, 50, 10, 0});
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  WriteBytes(folder.Data("Highscore.dat"), MakeHighscoreFile(lines));
}

TEST(PadGame, EveryScreenPlaysWithThePadAlone) {
  GameFolder folder;
  PlantFragileGame(folder);
  // The script that plays every screen, kept beside this test for players and maintainers.
  const std::string script = ReadBytes(std::string(VARNEX_SOURCE_DIR) + "/tests/e2e/pad/pad_only_game.script");
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(folder.Run(script, 1200), 0) << folder.Log();

  EXPECT_EQ(ReadState(folder.Path("play.json")).screen, "play");
  const JsonState fought = ReadState(folder.Path("fought.json"));
  EXPECT_EQ(fought.screen, "play");
  EXPECT_GT(fought.score, 4321) << "A fired and shot an enemy down";
  EXPECT_EQ(ReadState(folder.Path("entry.json")).screen, "nameentry") << "the ship was rammed";
  EXPECT_EQ(ReadState(folder.Path("picked.json")).screen, "nameentry");
  EXPECT_EQ(ReadState(folder.Path("table.json")).screen, "highscore");
  EXPECT_EQ(ReadState(folder.Path("menu.json")).screen, "menu");
  EXPECT_EQ(ReadState(folder.Path("options.json")).screen, "options");
  EXPECT_EQ(ReadState(folder.Path("highscore.json")).screen, "highscore");
  EXPECT_EQ(ReadState(folder.Path("back.json")).screen, "menu");
  EXPECT_FALSE(fs::exists(folder.Path("late.json"))) << "\"beenden\" must end the program";

  const std::vector<std::string> table = HighscoreFileLines(ReadBytes(folder.Data("Highscore.dat")));
  ASSERT_GE(table.size(), 30u);
  // Rows of score, name and play time; 4000 and below move down one row.
  EXPECT_EQ(table[16], "p5");
  EXPECT_GE(std::stoi(table[18]), fought.score) << "the fight's score";
  EXPECT_EQ(table[19], "v\xF6") << "the name picked with the pad";
  EXPECT_EQ(table[21], "4000");
  EXPECT_EQ(table[22], "p6");
  EXPECT_NE(ReadBytes(folder.Data("Optionen.ini")).find("Musik = 48"), std::string::npos)
      << ReadBytes(folder.Data("Optionen.ini"));

  // The recording of the pad game (kept for its table row) replays exactly to the name entry.
  std::string recording;
  for (const auto& entry : fs::directory_iterator(folder.Data("Replays"))) {
    if (entry.path().filename().string().rfind("highscore-row07-", 0) == 0) recording = entry.path().string();
  }
  ASSERT_FALSE(recording.empty());
  const auto played = test_support::RunSim({"--dir", folder.Path(), "--replay", recording, "--end-state", folder.Path("played.json")},
                                           test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
  ASSERT_EQ(played.exitCode, 0) << ReadBytes(folder.Path("replay.log"));
  ASSERT_EQ(test_support::RunSim({"--dir", folder.Path(), "--replay", recording, "--recorded-end", folder.Path("recorded.json")},
                                 test_support::ProcessOptions(folder.Path()))
                .exitCode,
            0);
  const std::string end = ReadBytes(folder.Path("played.json"));
  EXPECT_EQ(end, ReadBytes(folder.Path("recorded.json")));
  EXPECT_NE(end.find("\"screen\":\"nameentry\""), std::string::npos) << end;

  // As a runner script, the recording's pad input comes back as pad commands.
  const auto conversion = test_support::RunSim({"--replay", recording, "--to-script"},
                                           test_support::ProcessOptions(folder.Path(), folder.Path("script.txt")));
  ASSERT_EQ(conversion.exitCode, 0);
  const std::string converted = ReadBytes(folder.Path("script.txt"));
  for (const char* command : {"pad axis leftx 20000", "pad down a", "pad up a", "pad down dpup", "pad down start"}) {
    EXPECT_NE(converted.find(command), std::string::npos) << command << " missing in\n" << converted;
  }
}

// Full deflection crosses 1000 pixels in half a second (34 a frame); held for 10 s the ship
// stops at the right edge. A stick resting a tenth off centre, or inside the dead zone, holds
// the ship still; a tap on the d-pad moves it two pixels.
TEST(PadGame, TheStickSteersAtItsTopSpeedToTheEdgeAndRestsInItsDeadZone) {
  GameFolder folder;
  PadScript s;
  s.At(3).Line("pad connect").At(6).Tap("a");   // a new game; play from about frame 105
  s.At(110).Line("pad axis leftx -32768").At(150).Line("pad axis leftx 0").At(155).Line("state left.json");
  s.At(160).Line("pad axis leftx 32767").At(175).Line("state half.json");
  s.At(760).Line("state held.json").At(761).Line("pad axis leftx 3277");
  s.At(765).Line("state rest0.json").At(965).Line("state rest1.json");
  s.At(966).Line("pad axis leftx -7849").At(1030).Line("state rest2.json");
  s.At(1031).Line("pad axis leftx 0").Tap("dpleft").Wait(2).Line("state tap.json");
  ASSERT_EQ(folder.Run(s.text(), 1100), 0) << folder.Log();

  EXPECT_EQ(ReadState(folder.Path("left.json")).pointerX, 12);
  EXPECT_EQ(ReadState(folder.Path("half.json")).pointerX, 12 + 15 * 34);
  const JsonState held = ReadState(folder.Path("held.json"));
  EXPECT_EQ(held.screen, "play");
  EXPECT_EQ(held.pointerX, 1012) << "ten seconds held: at the right edge and no further";
  EXPECT_EQ(ReadState(folder.Path("rest0.json")).pointerX, 1012);
  EXPECT_EQ(ReadState(folder.Path("rest1.json")).pointerX, 1012) << "a stick at 10 % must not drift";
  EXPECT_EQ(ReadState(folder.Path("rest2.json")).pointerX, 1012) << "the dead zone's edge is still at rest";
  EXPECT_EQ(ReadState(folder.Path("tap.json")).pointerX, 1010);
}

}  // namespace
