// Several games in one run, and a game begun with the pad: each recording starts from what the
// games and screens before it left behind, and every one replays to its recorded end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/replay/replay_file.h"
#include "support/run_process.h"
#include "support/sim_run.h"

namespace {

namespace fs = std::filesystem;
using meta_test::GameFolder;
using test_support::ReadBytes;
using test_support::WriteBytes;

struct RunCase {
  const char* what;
  std::string script;
  size_t games;
};

std::vector<RunCase> Runs() {
  return {
      // "rn" entered, Escape from the table; "spielen" again (the pointer is still on it) starts
      // a new game after one that played, which is left with Escape and then resumed.
      {"a lost game, a new game, the resumed game",
       meta_test::kClickPlay +
           "@185 key 19 down\n@187 key 19 up\n@189 key 49 down\n@191 key 49 up\n@193 key 28 down\n@195 key 28 up\n"
           "@300 key 1 down\n@302 key 1 up\n"
           "@350 press left\n@351 release left\n@500 move 80 0\n@501 press left\n@503 release left\n"
           "@600 key 1 down\n@602 key 1 up\n"
           "@850 press left\n@851 release left\n@1000 key 1 down\n@1002 key 1 up\n@1250 quit\n",
       3},
      // "spielen" clicked with A while right is held since the menu, and still held in the name
      // entry, where the letter picker repeats by how long it has been held.
      {"the pad's right held from the menu into the name entry",
       "@3 pad connect\n@4 pad down dpright\n@10 pad down a\n@12 pad up a\n@250 pad down start\n@252 pad up start\n"
       "@300 quit\n",
       1},
  };
}

// The folder's recordings in the order the games were played.
std::vector<std::string> Recordings(const GameFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Data("Replays"))) names.push_back(entry.path().filename().string());
  const auto number = [](const std::string& name) { return name.substr(name.find("-0000")); };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return number(a) < number(b); });
  return names;
}

TEST(RecordingsOfOneRun, EachReplaysToItsRecordedEnd) {
  for (const RunCase& run : Runs()) {
    SCOPED_TRACE(run.what);
    GameFolder folder;
    meta_test::PlantLostGameAndTable(folder);
    ASSERT_EQ(folder.Run(run.script), 0) << folder.Log();
    const std::vector<std::string> names = Recordings(folder);
    ASSERT_EQ(names.size(), run.games);
    EXPECT_EQ(names[0].rfind("highscore-row07-", 0), 0u) << "the first game was to enter the table: " << names[0];
    for (size_t game = 0; game < names.size(); ++game) {
      const auto played = test_support::RunSim({"--dir", folder.Path(), "--replay", folder.Data("Replays/" + names[game])},
                                               test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
      EXPECT_EQ(played.exitCode, 0) << "game " << game + 1 << " (" << names[game] << "): " << played.output;
    }
    // A run's first game starts from no game before it, and records nothing for one: its bytes
    // are what earlier versions wrote.
    const std::string first = ReadBytes(folder.Data("Replays/" + names[0]));   // read in place
    replay::ReplayReader reader;
    ASSERT_TRUE(reader.Open(first));
    EXPECT_EQ(reader.header().Find("item kind"), nullptr);
  }
}

}  // namespace
