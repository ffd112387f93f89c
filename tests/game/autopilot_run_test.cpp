// A whole seeded game played by varnex-sim's built-in player: it must get to level 3 (volleys,
// stages and bosses in play) and then lose, which ends in the name entry and the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "meta/highscore_table.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/state_json.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) { return test_support::ReadBytes(path); }

using Snapshot = test_support::JsonState;

class AutopilotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
    dir_ = temp_.path();
    fs::create_directories(dir_ / "states");
    test_support::CopyStagedGame(dir_);
    for (const char* name : {"Save.dat", "Highscore.dat"}) fs::remove(dir_ / "Varnex Data" / name);
  }

  // Runs the seeded autopilot with a state snapshot every `every` frames.
  std::vector<Snapshot> Play(int seed, int frames, int every) {
    std::ostringstream script;
    for (int f = every; f <= frames; f += every) {
      script << "@" << f << " state " << (dir_ / "states" / (std::to_string(f) + ".json")).string()
             << "\n";
    }
    test_support::WriteBytes(dir_ / "run.script", script.str());
    const test_support::ProcessResult run =
        test_support::RunSim({"--dir", dir_.string(), "--seed", std::to_string(seed), "--autopilot", "--max-frames",
                              std::to_string(frames), "--script", (dir_ / "run.script").string()},
                             {dir_.string(), (dir_ / "sim.log").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Snapshot> snapshots;
    for (int f = every; f <= frames; f += every) {
      const Snapshot s = test_support::ReadState(dir_ / "states" / (std::to_string(f) + ".json"));
      if (s.present) snapshots.push_back(s);
    }
    return snapshots;
  }

  test_support::TempFolder temp_;
  fs::path dir_;
};

TEST_F(AutopilotRun, ReachesLevelThreeThenLosesIntoTheTable) {
  std::vector<Snapshot> states = Play(1, 16000, 16);
  ASSERT_FALSE(states.empty());

  size_t levelThree = states.size();
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].screen == "play" && states[i].level >= 3) {
      levelThree = i;
      break;
    }
  }
  ASSERT_LT(levelThree, states.size()) << "level 3 never reached";
  const Snapshot& reached = states[levelThree];
  EXPECT_GE(reached.score, 250);
  EXPECT_GE(reached.spawnStage, 4);   // the first stage enemy came with level 3

  // The game goes on to its loss: the highscore screen follows without any saving.
  size_t table = states.size();
  for (size_t i = levelThree; i < states.size(); ++i) {
    EXPECT_NE(states[i].screen, "saving");
    if (states[i].screen == "highscore") {
      table = i;
      break;
    }
  }
  ASSERT_LT(table, states.size()) << "the game was never lost";

  // The result went into the table under the name the player typed.
  std::string masked = ReadAll(dir_ / "Varnex Data" / "Highscore.dat");
  ASSERT_FALSE(masked.empty());
  auto rows = DecodeHighscoreFile(masked);
  EXPECT_EQ(rows[0].name, "bot");
  EXPECT_GE(rows[0].score, 250);
  EXPECT_EQ(rows[0].score, states[table].score);
  EXPECT_FALSE(rows[0].playTime.empty());
}

}  // namespace
