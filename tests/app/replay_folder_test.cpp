// The replay folder keeps what it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay_fixture.h"
#include "app/replay_folder.h"
#include "base/game_folder.h"

namespace {

using namespace replay_test;

// Pieces of a game that never finished are joined into its replay; of the ordinary replays the
// newest 20 stay, highscore replays all stay.
TEST_F(Replay, TheFolderJoinsPiecesAndKeepsTheNewestGames) {
  const std::string whole = ReadBytes(replay_);
  fs::remove(replay_);
  const std::string stem = Data("Replays/game-2030-01-01_00-00-00.vxr");
  WriteBytes(stem + ".part1", whole.substr(0, 100));
  WriteBytes(stem + ".part2", whole.substr(100));
  for (int i = 10; i < 35; ++i) WriteBytes(Data("Replays/game-2020-01-01_00-00-" + std::to_string(i) + ".vxr"), "x");
  WriteBytes(Data("Replays/highscore-row01-2019-01-01_00-00-00-500.vxr"), "x");
  // Written whole, then the crash came before its pieces were removed: the file stays as it is.
  const std::string written = Data("Replays/highscore-row02-2019-01-01_00-00-00-400.vxr");
  WriteBytes(written, whole);
  WriteBytes(written + ".part1", whole.substr(0, 100));
  {
    test_support::WorkingFolder working(folder_.path());
    game_folder::Reset();
    TidyReplayFolder();
  }
  EXPECT_EQ(ReadBytes(stem), whole);
  EXPECT_EQ(ReadBytes(written), whole);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Data("Replays"))) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 22u);
  EXPECT_EQ(names.front(), "game-2020-01-01_00-00-16.vxr") << "the oldest six are removed";
  EXPECT_EQ(names[19], "game-2030-01-01_00-00-00.vxr");
  EXPECT_EQ(names[20], "highscore-row01-2019-01-01_00-00-00-500.vxr");
  EXPECT_EQ(names.back(), "highscore-row02-2019-01-01_00-00-00-400.vxr");
}

}  // namespace
