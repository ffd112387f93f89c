// The playback of headless games' replays: varnex-sim --replay plays a recorded game back to
// the recorded end without touching the player's files; damaged files are refused with a clear
// error, and a game that plays differently is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay_playback.h"
#include "app/replay_fixture.h"
#include "base/replay_file.h"

namespace {

using namespace replay_test;

// Plays the fixture's replay twice: once writing the end state the playback reached, once the end
// state stored in the file. The two must match byte for byte and show the saving screen. A
// snapshot of the player's folder taken before must equal one taken after.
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
  // The log is removed from the later snapshot only, so it is the one file allowed to differ.
  after.erase("replay.log");
  EXPECT_TRUE(before == after) << "the playback changed, added or removed a file of the player";
}

TEST_F(Replay, StateAndShotCommandsRunAtTheirFramesAndInputCommandsAreRefused) {
  // Script commands are keyed by frame: state at 100, shot at 101, quit at 102. The playback ends
  // there with status 0, and the state file must name frame 100.
  WriteBytes(scratch_.File("look.script"), "@100 state " + scratch_.File("at100.json") + "\n@101 shot " +
                                               scratch_.File("at101.png") + "\n@102 quit\n");
  EXPECT_EQ(Play(replay_, {"--script", scratch_.File("look.script")}).exitCode, 0);
  EXPECT_NE(ReadBytes(scratch_.File("at100.json")).find("\"frame\":100"), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch_.File("at101.png")));
  // A key press is input, which the replay already supplies, so a script asking for one is refused
  // with exit status 2.
  WriteBytes(scratch_.File("input.script"), "@10 key 1 down\n");
  EXPECT_EQ(Play(replay_, {"--script", scratch_.File("input.script")}).exitCode, 2);
}

TEST_F(Replay, DamagedFilesAreRefusedWithAClearError) {
  const std::string good = ReadBytes(replay_);
  std::string flipped = good;
  // Flips one bit of the middle byte, for example byte 5000 of a 10000-byte file; only the word
  // "replay" is required of the message.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
  std::string version = good;
  // Byte 4 follows the four-byte "VXRP" mark, as the huge-start-entry case shows; setting it to 2
  // must be reported as "format 2".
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
  // Next runs before the pump count is checked, so the loop stops on the reading after the 150th
  // pump without recording its offset. The cut therefore falls just after that pump, on a boundary
  // between readings.
  for (int pumps = 0; reader.Next(&reading) && pumps < 150;) {
    if (reading.kind == replay::Kind::Pump) ++pumps;
    cut = reader.Offset();
  }
  WriteBytes(scratch_.File("cut.vxr"), good.substr(0, cut));
  const auto run = Play(scratch_.File("cut.vxr"));
  // A recording cut short has its own status, 1, apart from the one for a refused file.
  EXPECT_EQ(run.exitCode, 1) << "a recording cut short ends with its own code";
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
      // Flips the top bit of 34 bytes, every fourth one from index 3 to 135.
      for (size_t i = 3; i < 136; i += 4) entry.bytes[i] = static_cast<char>(entry.bytes[i] ^ 0x80);
    }
  }
  replay::ReplayWriter writer(header);
  replay::Reading r;
  // Every reading is copied unchanged, checksums included, so only the start state differs. The
  // playback must find that the game's own checksums no longer match the recorded ones.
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

}  // namespace
