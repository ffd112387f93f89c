// Replays of headless games: a game the runner plays is recorded, and varnex-sim --replay plays
// it back to the recorded end without touching the player's files; damaged files are refused
// with a clear error, a game that plays differently is caught, and the folder keeps what it
// should.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/replay_session.h"
#include "base/game_folder.h"
#include "base/replay_file.h"
#include "meta/sim_run.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

// Click "spielen", move and fire for a while, Escape: the saving screen ends the recording.
const char kPlayAndLeave[] =
    "@5 move 0 -60\n@6 press left\n@7 release left\n"
    "@200 move 120 -40\n@201 press left\n@204 release left\n@260 move -200 10\n@261 press right\n"
    "@263 release right\n@400 key 1 down\n@402 key 1 up\n@700 quit\n";

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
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

TEST_F(Replay, PlaysToTheRecordedEndAndLeavesThePlayersFilesAlone) {
  EXPECT_NE(replay_.find("game-"), std::string::npos);
  const auto before = Snapshot(folder_.path());
  const auto played = Play(replay_, {"--end-state", scratch_.File("played.json")});
  EXPECT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(Play(replay_, {"--recorded-end", scratch_.File("recorded.json")}).exitCode, 0);
  const std::string end = ReadBytes(scratch_.File("played.json"));
  EXPECT_NE(end.find("\"screen\":\"saving\""), std::string::npos) << end;
  EXPECT_EQ(end, ReadBytes(scratch_.File("recorded.json")));
  auto after = Snapshot(folder_.path());
  after.erase("replay.log");
  EXPECT_TRUE(before == after) << "the playback changed, added or removed a file of the player";
}

TEST_F(Replay, StateAndShotCommandsRunAtTheirFramesAndInputCommandsAreRefused) {
  WriteBytes(scratch_.File("look.script"), "@100 state " + scratch_.File("at100.json") + "\n@101 shot " +
                                               scratch_.File("at101.png") + "\n@102 quit\n");
  EXPECT_EQ(Play(replay_, {"--script", scratch_.File("look.script")}).exitCode, 0);
  EXPECT_NE(ReadBytes(scratch_.File("at100.json")).find("\"frame\":100"), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch_.File("at101.png")));
  WriteBytes(scratch_.File("input.script"), "@10 key 1 down\n");
  EXPECT_EQ(Play(replay_, {"--script", scratch_.File("input.script")}).exitCode, 2);
}

TEST_F(Replay, DamagedFilesAreRefusedWithAClearError) {
  const std::string good = ReadBytes(replay_);
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
  std::string version = good;
  version[4] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a Varnex replay"},
      {"a picture", ReadBytes(folder_.path() + "/VarnexIcon.png"), "not a Varnex replay"},
      {"cut in its header", good.substr(0, 40), "cut short"},
      {"a bit flipped", flipped, "replay"},
      {"another format", version, "format 2"},
      {"a huge start entry", std::string("VXRP\x01\x01v\x01\x01s\xff\xff\xff\xff\x0f", 16), "more than"},
  };
  for (const Case& c : cases) {
    WriteBytes(scratch_.File("bad.vxr"), c.bytes);
    const auto run = Play(scratch_.File("bad.vxr"));
    EXPECT_EQ(run.exitCode, kReplayBadFileExitCode) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
  // Cut between two readings: it plays until the recording runs out, then says so.
  replay::ReplayReader reader;
  ASSERT_TRUE(reader.Open(good));
  replay::Reading reading;
  size_t cut = 0;
  for (int pumps = 0; reader.Next(&reading) && pumps < 150;) {
    if (reading.kind == replay::Kind::Pump) ++pumps;
    cut = reader.Offset();
  }
  WriteBytes(scratch_.File("cut.vxr"), good.substr(0, cut));
  const auto run = Play(scratch_.File("cut.vxr"));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("cut short"), std::string::npos) << run.output;
}

// The same readings from another start (another random state): the checksums catch it.
TEST_F(Replay, AGameThatPlaysDifferentlyIsCaught) {
  const std::string recorded = ReadBytes(replay_);   // the reader reads it in place
  replay::ReplayReader reader;
  ASSERT_TRUE(reader.Open(recorded));
  replay::Header header = reader.header();
  for (replay::StartEntry& entry : header.start) {
    // High bits: the game's draws take the high bits of each step.
    if (entry.name == "random") {
      for (size_t i = 3; i < 136; i += 4) entry.bytes[i] = static_cast<char>(entry.bytes[i] ^ 0x80);
    }
  }
  replay::ReplayWriter writer(header);
  replay::Reading r;
  while (reader.Next(&r)) {
    switch (r.kind) {
      case replay::Kind::Pump: writer.Pump(); break;
      case replay::Kind::Tick: writer.Tick(r.tick); break;
      case replay::Kind::Keys: writer.Keys(r.changedKeys.data(), r.changedKeys.size()); break;
      case replay::Kind::Mouse: writer.Mouse(r.mouse); break;
      case replay::Kind::KeyText: writer.KeyText(r.text); break;
      case replay::Kind::Flag: writer.Flag(r.flag, r.value); break;
      case replay::Kind::Checksum: writer.Checksum(r.checksum); break;
      case replay::Kind::End: writer.End(r.text); break;
    }
  }
  WriteBytes(scratch_.File("other.vxr"), writer.TakeBytes());
  const auto run = Play(scratch_.File("other.vxr"));
  EXPECT_EQ(run.exitCode, kReplayDivergedExitCode) << run.output;
  EXPECT_NE(run.output.find("diverged"), std::string::npos) << run.output;
}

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

// The same moment has the same frame number in a run and in its replay: `state` and `shot` at
// frame N give the same picture and state in both, and the end state counts as the run did. A
// recording without its start frame (an earlier version's) keeps counting from its start.
TEST_F(Replay, FrameNumbersMeanTheSameInTheRunAndItsReplay) {
  // A second run of the same game, looking at frame 350 and at the end.
  fs::remove(replay_);
  fs::remove(Data("Save.dat"));
  fs::remove(Data("VarnexIcon.png"));
  std::string script = kPlayAndLeave;
  script.insert(script.find("@200 "), "@50 state " + scratch_.File("run50.json") + "\n");
  script.insert(script.find("@400 "), "@350 state " + scratch_.File("run350.json") + "\n@350 shot " + scratch_.File("run350.png") + "\n");
  WriteBytes(folder_.File("look.script"), script);
  ASSERT_EQ(test_support::RunSim({"--dir", folder_.path(), "--seed", "11", "--script", folder_.File("look.script")},
                                 test_support::ProcessOptions(folder_.path(), scratch_.File("run.log")))
                .exitCode,
            0);
  for (const auto& entry : fs::directory_iterator(Data("Replays"))) replay_ = entry.path().string();
  WriteBytes(scratch_.File("replay.script"), "@350 state " + scratch_.File("replay350.json") + "\n@350 shot " +
                                                 scratch_.File("replay350.png") + "\n");
  EXPECT_EQ(Play(replay_, {"--script", scratch_.File("replay.script"), "--end-state", scratch_.File("played.json")}).exitCode, 0);
  EXPECT_EQ(Play(replay_, {"--recorded-end", scratch_.File("recorded.json")}).exitCode, 0);
  const std::string run = ReadBytes(scratch_.File("run350.json"));
  EXPECT_NE(run.find("\"frame\":350"), std::string::npos) << run;
  EXPECT_EQ(ReadBytes(scratch_.File("replay350.json")), run);
  EXPECT_EQ(ReadBytes(scratch_.File("replay350.png")), ReadBytes(scratch_.File("run350.png")));
  // The game was left with Escape at frame 400: the end comes after it, on the run's count.
  const std::string end = ReadBytes(scratch_.File("recorded.json"));
  EXPECT_EQ(ReadBytes(scratch_.File("played.json")), end);
  const size_t frameAt = end.find("\"frame\":");
  ASSERT_NE(frameAt, std::string::npos) << end;
  EXPECT_GT(std::stoul(end.substr(frameAt + 8)), 400u) << end;

  // The same recording without its start frame: counted from the click, as before.
  const std::string recorded = ReadBytes(replay_);
  replay::ReplayReader source;
  ASSERT_TRUE(source.Open(recorded));
  ASSERT_TRUE(source.header().startFrame.has_value());
  const uint64_t start = *source.header().startFrame;
  ASSERT_GT(start, 0u);
  ASSERT_LT(start, 50u);
  replay::Header header = source.header();
  header.startFrame.reset();
  uint64_t pumps = 0;
  replay::ReplayWriter again(header);   // reading by reading: the End seals the new header
  replay::Reading reading;
  while (source.Next(&reading)) {
    switch (reading.kind) {
      case replay::Kind::Pump:
        again.Pump();
        ++pumps;
        break;
      case replay::Kind::Tick: again.Tick(reading.tick); break;
      case replay::Kind::Keys: again.Keys(reading.changedKeys.data(), reading.changedKeys.size()); break;
      case replay::Kind::Mouse: again.Mouse(reading.mouse); break;
      case replay::Kind::KeyText: again.KeyText(reading.text); break;
      case replay::Kind::Flag: again.Flag(reading.flag, reading.value); break;
      case replay::Kind::Checksum: again.Checksum(reading.checksum); break;
      case replay::Kind::End: {
        // An earlier version's end state counts the frames (pumps) from the click.
        std::string text = reading.text;
        const size_t at = text.find("\"frame\":") + 8;
        const size_t digits = text.find_first_not_of("0123456789", at);
        text.replace(at, digits - at, std::to_string(pumps));
        again.End(text);
        break;
      }
    }
  }
  WriteBytes(scratch_.File("old.vxr"), again.TakeBytes());
  // In the loading screen every frame pumps once: there the two counts differ by the start.
  const std::string at = std::to_string(50 - start);
  WriteBytes(scratch_.File("old.script"), "@" + at + " state " + scratch_.File("old.json") + "\n");
  EXPECT_EQ(Play(scratch_.File("old.vxr"), {"--script", scratch_.File("old.script")}).exitCode, 0);
  std::string expected = ReadBytes(scratch_.File("run50.json"));
  ASSERT_NE(expected.find("\"frame\":50,"), std::string::npos) << expected;
  expected.replace(expected.find("\"frame\":50"), 10, "\"frame\":" + at);
  EXPECT_EQ(ReadBytes(scratch_.File("old.json")), expected);
}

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
  EXPECT_GT(frames, 2700u);
  const auto played = Play(Data("Replays/game-00000001.vxr"));
  EXPECT_NE(played.output.find("cut short"), std::string::npos) << played.output;
}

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
