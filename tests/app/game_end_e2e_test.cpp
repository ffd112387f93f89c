// How the program ends from each screen: a close request (the script's `close`) and a real
// SIGTERM end each screen as its own way out does; play and its pause first save quietly, the
// name entry first enters the score; the settings are written on every end. Also the runner
// itself: time passes in the pause and in an inactive menu, --max-ms cuts a run short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sim_run.h"

namespace {

using namespace meta_test;
namespace fs = std::filesystem;

// Settings in a spelling the game never writes: rewritten means written at the end.
const char kOddSettings[] = "[Sound]\r\nMusik=30\r\n";
const char kWrittenMusic[] = "Musik = 30\r\n";

struct ScreenCase {
  const char* screen;
  std::string script;   // reaches the screen by frame 200
  bool lostGame = false;
};

std::vector<ScreenCase> Screens() {
  return {
      {"menu", ""},
      {"options", "@5 move 0 40\n@6 press left\n@7 release left\n"},
      {"highscore", "@5 move 0 140\n@6 press left\n@7 release left\n"},
      {"play", kClickPlay},
      {"pause", kClickPlay + "@150 key 25 down\n@152 key 25 up\n"},
      // Typed "rn", not confirmed.
      {"nameentry", kClickPlay + "@185 key 19 down\n@187 key 19 up\n@189 key 49 down\n@191 key 49 up\n",
       true},
  };
}

// What each screen's end must leave behind.
void ExpectEndedAsTheScreenDoes(const GameFolder& folder, const ScreenCase& c) {
  EXPECT_EQ(ReadState(folder.Path("at.json")).screen, c.screen);
  EXPECT_FALSE(fs::exists(folder.Path("late.json"))) << "the program must end";
  EXPECT_NE(ReadBytes(folder.Data("Optionen.ini")).find(kWrittenMusic), std::string::npos)
      << "settings not written";
  const std::string screen = c.screen;
  if (screen == "play" || screen == "pause") {
    const DecodedSave save = DecodeSaveFile(ReadBytes(folder.Data("Save.dat")));
    EXPECT_TRUE(save.lengthMatches) << "no quiet save";
    ExpectIconCarriesChecksum(folder);
  } else if (!c.lostGame) {
    EXPECT_FALSE(fs::exists(folder.Data("Save.dat")));
  }
  if (c.lostGame) {
    const std::vector<std::string> table = HighscoreFileLines(ReadBytes(folder.Data("Highscore.dat")));
    ASSERT_GE(table.size(), 21u);
    EXPECT_EQ(table[18], "4321");
    EXPECT_EQ(table[19], "rn") << "entered under the name typed so far";
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder.Data("Replays"))) {
      kept = kept || entry.path().filename().string().rfind("highscore-row07-", 0) == 0;
    }
    EXPECT_TRUE(kept) << "the game's recording is kept as the table's";
  }
}

class GameEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  }
};

TEST_F(GameEnd, ACloseRequestEndsEveryScreenAsItsOwnWayOut) {
  for (const ScreenCase& c : Screens()) {
    SCOPED_TRACE(c.screen);
    GameFolder folder;
    WriteBytes(folder.Data("Optionen.ini"), kOddSettings);
    if (c.lostGame) PlantLostGameAndTable(folder);
    ASSERT_EQ(folder.Run(c.script + "@200 state at.json\n@201 close\n@900 state late.json\n"), 0)
        << folder.Log();
    ExpectEndedAsTheScreenDoes(folder, c);
  }
}

// The real signal, sent while varnex-sim sits in the screen with nothing more to do.
TEST_F(GameEnd, SigtermEndsEveryScreenAsItsOwnWayOut) {
  for (const ScreenCase& c : Screens()) {
    SCOPED_TRACE(c.screen);
    GameFolder folder;
    WriteBytes(folder.Data("Optionen.ini"), kOddSettings);
    if (c.lostGame) PlantLostGameAndTable(folder);
    WriteBytes(folder.Path("run.script"), c.script + "@200 state at.json\n");
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string log = folder.Path("sim.log");
      if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
      execl(VARNEX_SIM_PATH, VARNEX_SIM_PATH, "--dir", folder.Path().c_str(), "--seed", "7",
            "--script", folder.Path("run.script").c_str(), "--max-ms", "100000000", nullptr);
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1200 && !fs::exists(folder.Path("at.json")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(folder.Path("at.json"))) << folder.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the state file is whole
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending";
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder.Log();
    ExpectEndedAsTheScreenDoes(folder, c);
  }
}

TEST_F(GameEnd, AFailedQuietSaveKeepsTheGameInItsPause) {
  GameFolder folder;
  fs::create_directory(folder.Data("Save.dat"));   // nothing can be renamed over it
  std::string script = kClickPlay;
  script += "@200 state before.json\n@200 focus lost\n@260 state waiting.json\n";
  script += "@270 focus gained\n@275 key 57 down\n@275 key 57 up\n@285 state resumed.json\n@290 quit\n";
  ASSERT_EQ(folder.Run(script), 0) << folder.Log();
  const JsonState before = ReadState(folder.Path("before.json"));
  EXPECT_EQ(ReadState(folder.Path("waiting.json")).screen, "pause");
  const JsonState resumed = ReadState(folder.Path("resumed.json"));
  EXPECT_EQ(resumed.screen, "play");
  EXPECT_EQ(resumed.score >= before.score && resumed.hitPoints > 0, true) << "the same game goes on";
}

// Time passes for the script in loops that present nothing: the pause (left with a Space tapped
// within one frame) and a menu without the focus.
TEST_F(GameEnd, ScriptsRunThroughThePauseAndAnInactiveMenu) {
  GameFolder folder;
  // An inactive screen waits thirty frames per pass: the click comes well after the focus.
  std::string script = "@10 focus lost\n@20 state inactive.json\n@30 focus gained\n";
  script += "@60 move 0 -60\n@61 press left\n@62 release left\n";
  script += "@250 key 25 down\n@252 key 25 up\n@260 state pause.json\n";
  script += "@270 key 57 down\n@270 key 57 up\n@280 state play.json\n@290 quit\n";
  ASSERT_EQ(folder.Run(script), 0) << folder.Log();
  EXPECT_EQ(ReadState(folder.Path("inactive.json")).screen, "menu");
  EXPECT_EQ(ReadState(folder.Path("pause.json")).screen, "pause");
  EXPECT_EQ(ReadState(folder.Path("play.json")).screen, "play");
}

TEST_F(GameEnd, TheAutopilotLeavesThePauseAndMaxMsCutsAStuckRunShort) {
  GameFolder folder;
  WriteBytes(folder.Path("pause.script"), kClickPlay + "@150 key 25 down\n@152 key 25 up\n@400 state after.json\n");
  const std::vector<std::string> base = {"--dir", folder.Path(), "--seed", "7", "--script", folder.Path("pause.script")};
  const test_support::ProcessOptions options(folder.Path(), folder.Path("sim.log"));
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--autopilot", "--max-frames", "420"});
  const int autopilotExit = test_support::RunSim(args, options).exitCode;
  ASSERT_NE(autopilotExit, -1) << folder.Log();
  EXPECT_EQ(autopilotExit, 0) << folder.Log();
  EXPECT_EQ(ReadState(folder.Path("after.json")).screen, "play");

  // Without the autopilot nobody leaves the pause: the bound on game time ends the run.
  fs::remove(folder.Data("Save.dat"));
  args = base;
  args.insert(args.end(), {"--max-ms", "20000"});
  const int boundExit = test_support::RunSim(args, options).exitCode;
  ASSERT_NE(boundExit, -1) << folder.Log();
  EXPECT_EQ(boundExit, 3);
  EXPECT_NE(folder.Log().find("--max-ms"), std::string::npos) << folder.Log();
  EXPECT_NE(folder.Log().find("'pause'"), std::string::npos) << folder.Log();
}

}  // namespace
