// The recording of a game: one journal while it runs, a recording after a crash, and a game that
// entered the table is kept under its row and score.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/replay_fixture.h"
#include "base/replay/replay_file.h"
#include "support/sim_run.h"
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
  meta_test::PlantLostGameAndTable(folder);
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

// Every end of the name entry keeps the game as the table's recording: the name confirmed, a
// close request or a lost display with a name typed or none. Each plays back to its own end.
TEST(HighscoreReplay, EveryEndOfTheNameEntryKeepsItUnderItsRow) {
  struct Case {
    const char* what;
    std::string typed;
    std::string end;
    int exitCode;
  };
  const std::string typedRn = "@185 key 19 down\n@187 key 19 up\n@189 key 49 down\n@191 key 49 up\n";
  const Case cases[] = {
      {"close, nothing typed", "", "@200 close\n", 0},
      {"close, rn typed", typedRn, "@200 close\n", 0},
      {"display lost, nothing typed", "", "@200 display lost\n", 16},
      {"display lost, rn typed", typedRn, "@200 display lost\n", 16},
      {"display lost in the present, rn typed", typedRn, "@200 display lost present\n", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    meta_test::GameFolder folder;
    meta_test::PlantLostGameAndTable(folder);
    ASSERT_EQ(folder.Run(meta_test::kClickPlay + c.typed + c.end + "@900 quit\n"), c.exitCode) << folder.Log();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Data("Replays"))) names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u) << "no journal left for the next start";
    EXPECT_EQ(names[0].rfind("highscore-row07-", 0), 0u) << names[0];
    const auto run = test_support::RunSim({"--dir", folder.Path(), "--replay", folder.Data("Replays/" + names[0])},
                                          test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
}

using replay_test::Replay;

// One journal per game: a run ended in the middle of a long game leaves one file, not a piece
// per five seconds; the next game turns it, a torn last append dropped, into a recording that
// plays as far as it goes.
TEST_F(Replay, AGameKeepsOneJournalAndACrashLeavesARecording) {
  fs::remove_all(Data("Replays"));
  // Left lying in the pause for 3,000 frames, then the run ends without the game's end.
  WriteBytes(folder_.File("long.script"), "@5 move 0 -60\n@6 press left\n@7 release left\n@200 key 25 down\n@202 key 25 up\n");
  ASSERT_EQ(test_support::RunSim({"--dir", folder_.path(), "--seed", "11", "--max-frames", "3200", "--script", folder_.File("long.script")},
                                 test_support::ProcessOptions(folder_.path(), scratch_.File("long.log")))
                .exitCode,
            0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Data("Replays"))) names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "one file per game, not one per 300 frames";
  EXPECT_EQ(names[0], "game-00000001.vxr.journal");
  // The crash came in the middle of an append: its torn end is dropped.
  const std::string journal = Data("Replays/" + names[0]);
  fs::resize_file(journal, fs::file_size(journal) - 3);
  WriteBytes(folder_.File("next.script"), "@5 move 0 -60\n@6 press left\n@7 release left\n@100 quit\n");
  ASSERT_EQ(test_support::RunSim({"--dir", folder_.path(), "--script", folder_.File("next.script")},
                                 test_support::ProcessOptions(folder_.path(), scratch_.File("next.log")))
                .exitCode,
            0);
  EXPECT_FALSE(fs::exists(journal));
  const std::string joined = ReadBytes(Data("Replays/game-00000001.vxr"));
  uint64_t frames = 0;
  bool finished = true;
  EXPECT_EQ(replay::CheckReplay(joined, &frames, &finished), "");
  EXPECT_FALSE(finished);
  // Ten appends of 300 frames came before the run ended; the torn tenth is dropped.
  EXPECT_EQ(frames, 2700u);
  const auto played = Play(Data("Replays/game-00000001.vxr"));
  EXPECT_NE(played.output.find("cut short"), std::string::npos) << played.output;
}

}  // namespace
