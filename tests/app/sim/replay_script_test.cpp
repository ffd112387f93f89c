// A recording turned into a runner script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/replay_fixture.h"
#include "base/replay/replay_file.h"

namespace {

using namespace replay_test;

// A crafted version text cannot add lines to the converted script.
TEST_F(Replay, ARecordingsOwnTextsCannotAddScriptLines) {
  replay::Header header;
  header.programVersion = "1\n@1 quit\n\x1b[2J";
  replay::ReplayWriter writer(header);
  writer.Pump();
  writer.End("{}");
  WriteBytes(scratch_.File("crafted.vxr"), writer.TakeBytes());
  const auto converted = Play(scratch_.File("crafted.vxr"), {"--to-script"});
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  EXPECT_EQ(converted.output.find("\n@1 quit"), std::string::npos) << converted.output;
  EXPECT_EQ(converted.output.find('\x1b'), std::string::npos);
}

TEST_F(Replay, ConvertsToARunnerScript) {
  const auto converted = Play(replay_, {"--to-script"});
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  EXPECT_NE(converted.output.find("press left"), std::string::npos);
  EXPECT_NE(converted.output.find("key 1 down"), std::string::npos);
  WriteBytes(scratch_.File("converted.script"), converted.output);
  // From the same start as the recorded game: its Escape then leaves through the saving screen.
  fs::remove(Data("Save.dat"));
  const auto run = test_support::RunSim({"--dir", folder_.path(), "--script", scratch_.File("converted.script")},
                                        test_support::ProcessOptions(folder_.path(), scratch_.File("run.log")));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(Data("Save.dat"))) << "the converted script's Escape did not save the game";
}

}  // namespace
