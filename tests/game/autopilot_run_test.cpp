// A whole seeded game played by varnex-sim's built-in player: it must get to level 3 (volleys,
// stages and bosses in play) and then lose, which ends in the name entry and the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "meta/highscore_table.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Snapshot {
  int frame = 0;
  std::string screen;
  int score = 0;
  int level = 0;
  int hitPoints = 0;
  int spawnStage = 0;
  std::string text;
};

int Field(const std::string& text, const char* name) {
  std::smatch m;
  std::regex pattern(std::string("\"") + name + "\":(-?[0-9]+)");
  return std::regex_search(text, m, pattern) ? std::stoi(m[1]) : -999999;
}

class AutopilotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("varnex-autopilot-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "states");
    fs::copy(VARNEX_GAME_DIR "/Varnex Data", dir_ / "Varnex Data", fs::copy_options::recursive);
    if (fs::exists(VARNEX_GAME_DIR "/VarnexIcon.png")) {
      fs::copy_file(VARNEX_GAME_DIR "/VarnexIcon.png", dir_ / "VarnexIcon.png");
    }
    for (const char* name : {"Save.dat", "Highscore.dat"}) fs::remove(dir_ / "Varnex Data" / name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the seeded autopilot with a state snapshot every `every` frames.
  std::vector<Snapshot> Play(int seed, int frames, int every) {
    std::ostringstream script;
    for (int f = every; f <= frames; f += every) {
      script << "@" << f << " state " << (dir_ / "states" / (std::to_string(f) + ".json")).string()
             << "\n";
    }
    std::ofstream(dir_ / "run.script") << script.str();
    std::string command = std::string("'") + VARNEX_SIM_PATH + "' --dir '" + dir_.string() +
                          "' --seed " + std::to_string(seed) + " --autopilot --max-frames " +
                          std::to_string(frames) + " --script '" + (dir_ / "run.script").string() +
                          "' > '" + (dir_ / "sim.log").string() + "' 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir_ / "sim.log");
    std::vector<Snapshot> snapshots;
    for (int f = every; f <= frames; f += every) {
      fs::path path = dir_ / "states" / (std::to_string(f) + ".json");
      if (!fs::exists(path)) continue;
      Snapshot s;
      s.text = ReadAll(path);
      s.frame = Field(s.text, "frame");
      std::smatch m;
      if (std::regex_search(s.text, m, std::regex("\"screen\":\"([a-z]*)\""))) s.screen = m[1];
      s.score = Field(s.text, "score");
      s.level = Field(s.text, "level");
      s.hitPoints = Field(s.text, "hitPoints");
      s.spawnStage = Field(s.text, "spawnStage");
      snapshots.push_back(s);
    }
    return snapshots;
  }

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
