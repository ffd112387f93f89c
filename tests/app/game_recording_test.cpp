// The recording of a game: a game that entered the table is kept under its row and score.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "meta/sim_run.h"
#include "support/run_process.h"
#include "support/staged_game.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

// A lost game whose score enters the table: its replay is kept under its row and score, and
// plays to the recorded end of the name entry.
TEST(HighscoreReplay, IsNamedAfterItsRowAndScoreAndPlaysToTheNameEntrysEnd) {
  meta_test::GameFolder folder;
  // A resumed game without hit points is lost in its first frame, with 4321 points.
  meta_test::PlantSave(folder, {10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512,
                                0, 500, 50, 10, 0});
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  WriteBytes(folder.Data("Highscore.dat"), meta_test::MakeHighscoreFile(lines));
  fs::remove_all(folder.Data("Replays"));
  ASSERT_EQ(folder.Run(meta_test::kClickPlay +
                           "@185 key 19 down\n@187 key 19 up\n@189 key 49 down\n@191 key 49 up\n"
                           "@193 key 28 down\n@195 key 28 up\n@400 quit\n"),
            0)
      << folder.Log();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Data("Replays"))) names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  // 10000 down to 1000 in rows 1-10: 4321 comes seventh.
  EXPECT_EQ(names[0].rfind("highscore-row07-", 0), 0u) << names[0];
  EXPECT_NE(names[0].find("-4321.vxr"), std::string::npos) << names[0];
  const std::string file = folder.Data("Replays/" + names[0]);
  const auto run = test_support::RunSim({"--dir", folder.Path(), "--replay", file, "--end-state", folder.Path("end.json")},
                                        test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string end = ReadBytes(folder.Path("end.json"));
  EXPECT_NE(end.find("\"screen\":\"nameentry\""), std::string::npos) << end;
  EXPECT_NE(end.find("\"score\":4321"), std::string::npos) << end;
}

}  // namespace
