#pragma once
// A replay of a headless game for the replay tests: the runner plays a short game in a copy of
// the staged folder (click "spielen", move and fire, Escape), which the game records.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/temp_folder.h"

namespace replay_test {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

// Click "spielen", move and fire for a while, Escape: the saving screen ends the recording.
inline const char kPlayAndLeave[] =
    "@5 move 0 -60\n@6 press left\n@7 release left\n"
    "@200 move 120 -40\n@201 press left\n@204 release left\n@260 move -200 10\n@261 press right\n"
    "@263 release right\n@400 key 1 down\n@402 key 1 up\n@700 quit\n";

// Every file below the folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path().string());
  }
  return files;
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
    test_support::CopyStagedGame(folder_.path());
    fs::remove_all(Data("Replays"));
    WriteBytes(folder_.File("play.script"), kPlayAndLeave);
    const auto run = test_support::RunSim({"--dir", folder_.path(), "--seed", "11", "--script", folder_.File("play.script")},
                                          test_support::ProcessOptions(folder_.path()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& entry : fs::directory_iterator(Data("Replays"))) replay_ = entry.path().string();
    ASSERT_FALSE(replay_.empty());
  }
  std::string Data(const std::string& name) const { return folder_.path() + "/Varnex Data/" + name; }
  test_support::ProcessResult Play(const std::string& file, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--dir", folder_.path(), "--replay", file};
    args.insert(args.end(), more.begin(), more.end());
    return test_support::RunSim(args, test_support::ProcessOptions(folder_.path(), folder_.File("replay.log")));
  }

  test_support::TempFolder folder_;
  test_support::TempFolder scratch_;
  std::string replay_;
};

}  // namespace replay_test
