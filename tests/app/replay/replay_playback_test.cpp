// The playback of headless games' replays: varnex-sim --replay plays a recorded game back to
// the recorded end without touching the player's files; damaged files are refused with a clear
// error, and a game that plays differently is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay/replay_playback.h"
#include "support/replay_fixture.h"
#include "base/replay/replay_file.h"

namespace {

using namespace replay_test;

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
  version[4] = replay::kFormatVersion + 1;   // a format from a later version of the game
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a Varnex replay"},
      {"a picture", ReadBytes(folder_.path() + "/VarnexIcon.png"), "not a Varnex replay"},
      {"cut in its header", good.substr(0, 40), "cut short"},
      {"a bit flipped", flipped, "replay"},
      {"another format", version, "replay format " + std::to_string(replay::kFormatVersion + 1)},
      {"a huge start entry", std::string("VXRP\x01\x01v\x01\x01s\xff\xff\xff\xff\x0f", 16), "more than"},
  };
  for (const Case& c : cases) {
    WriteBytes(scratch_.File("bad.vxr"), c.bytes);
    const auto run = Play(scratch_.File("bad.vxr"));
    EXPECT_EQ(run.exitCode, ExitStatus(ExitCode::ReplayDamaged)) << c.what << ": " << run.output;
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
  EXPECT_EQ(run.exitCode, ExitStatus(ExitCode::ReplayCutShort)) << run.output;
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
  EXPECT_EQ(run.exitCode, ExitStatus(ExitCode::ReplayDiverged)) << run.output;
  EXPECT_NE(run.output.find("diverged"), std::string::npos) << run.output;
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

}  // namespace
