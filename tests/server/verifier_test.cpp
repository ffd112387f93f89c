// The server's own play of real recordings, made by varnex-sim as the game makes them: what it
// proves of a whole game, and every way a recording is refused before or during its play.
#include "server/verifier.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

#include "app/version.h"
#include "base/replay/replay_file.h"
#include "meta/highscore_table.h"
#include "support/run_process.h"
#include "support/sim_run.h"
#include "support/staged_game.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;

// The recording again, reading by reading, with the header and any reading changed on the way
// (the End reseals it, so only the play can tell).
std::string Rewrite(const std::string& bytes, const std::function<void(replay::Header&)>& header,
                    const std::function<void(replay::Reading&, int index)>& reading) {
  // Rewrite opens the source; if it is not a readable recording, the EXPECT fails but the rewrite
  // still goes on with whatever header the reader holds.
  replay::ReplayReader source;
  EXPECT_TRUE(source.Open(bytes));
  replay::Header changed = source.header();
  // The header callback edits a copy before the writer is built from it, so a changed version is
  // in the bytes from the first reading on.
  header(changed);
  replay::ReplayWriter out(changed);
  replay::Reading r;
  // Next fills r and answers false at the end, so index counts the readings from 0 in the order
  // they were recorded.
  for (int index = 0; source.Next(&r); ++index) {
    // The reading callback runs before the reading is written, so its edit is what the new
    // recording carries.
    reading(r, index);
    // Each kind is written back through the writer's matching call, keeping the original order of
    // readings.
    switch (r.kind) {
      case replay::Kind::Pump: out.Pump(); break;
      case replay::Kind::Tick: out.Tick(r.tick); break;
      case replay::Kind::Keys: out.Keys(r.changedKeys.data(), r.changedKeys.size()); break;
      case replay::Kind::Mouse: out.Mouse(r.mouse); break;
      case replay::Kind::KeyText: out.KeyText(r.text); break;
      case replay::Kind::Flag:
        // Pad readings come back as a Flag reading marked Pad, and they must be written with Pad,
        // not Flag, to come out as pad readings again.
        if (r.flag == replay::FlagKind::Pad) {
          out.Pad(r.pad, r.value);
        } else {
          out.Flag(r.flag, r.value);
        }
        break;
      case replay::Kind::Checksum: out.Checksum(r.checksum); break;
      case replay::Kind::End: out.End(r.text); break;
    }
  }
  return out.TakeBytes();
}

// Answers the path of a .vxr file in the folder, or "" when there is none; if there are several,
// the last one the directory iterator yields wins.
std::string OnlyRecordingIn(const fs::path& folder) {
  std::string found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".vxr") found = entry.path().string();
  }
  return found;
}

// The path is fixed at compile time by the VARNEX_SERVER_PATH macro.
std::string ServerPath() { return VARNEX_SERVER_PATH; }

// One game lost into the local table by the runner's built-in player, made once for all.
class VerifiedGame : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every test shares one simulated game; the statics are heap
  // pointers so they stay alive between tests and are freed in TearDownTestSuite.
  static void SetUpTestSuite() {
    folder_ = new test_support::TempFolder();
    test_support::CopyStagedGame(folder_->path());
    // Removing the save, the table and the replay folder makes the run a new game, leaves the
    // table with only its row and leaves the Replays folder holding only its recording.
    for (const char* name : {"Save.dat", "Highscore.dat", "Replays"}) fs::remove_all(folder_->path() + "/Varnex Data/" + name);
    const auto run = test_support::RunSim({"--dir", folder_->path(), "--seed", "1", "--autopilot", "--max-frames", "12000"},
                                          test_support::ProcessOptions(folder_->path()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    recording_ = new std::string(ReadBytes(OnlyRecordingIn(folder_->path() + "/Varnex Data/Replays")));
  }
  static void TearDownTestSuite() {
    delete recording_;
    delete folder_;
  }
  // Every test uses the shared recording, so each one stops at once if the suite set-up produced
  // no bytes.
  void SetUp() override { ASSERT_FALSE(recording_->empty()); }

  static test_support::TempFolder* folder_;
  static std::string* recording_;
};
test_support::TempFolder* VerifiedGame::folder_ = nullptr;
std::string* VerifiedGame::recording_ = nullptr;

TEST_F(VerifiedGame, ALostGameGivesTheScoreNameAndPlayTimeOfItsTableRow) {
  Verifier verifier(ServerPath());
  const PlayFacts facts = verifier.Verify(*recording_);
  ASSERT_EQ(facts.outcome, PlayFacts::Outcome::Played) << facts.detail;
  EXPECT_EQ(facts.end, PlayFacts::End::Lost);
  EXPECT_EQ(facts.programVersion, VersionText());
  // The table began empty, so its first row is this game's row.
  const auto table = DecodeHighscoreFile(ReadBytes(folder_->path() + "/Varnex Data/Highscore.dat"));
  EXPECT_TRUE(facts.nameEntered);
  EXPECT_EQ(facts.name, table[0].name);
  EXPECT_EQ(facts.score, table[0].score);
  // The table keeps play time as text, so the milliseconds are turned into a string before
  // comparing.
  EXPECT_EQ(std::to_string(facts.playTimeMs), table[0].playTime);
  EXPECT_GT(facts.score, 0);
  // The headless clock runs at 60 frames a second.
  ASSERT_GT(facts.frames, 600u);
  // At 60 frames a second each frame is about 16.67 ms; 700 frames, for example, must give a clock
  // near 11667 ms, within 0.5 ms per frame.
  EXPECT_NEAR(static_cast<double>(facts.clockMs) / facts.frames, 1000.0 / 60, 0.5);
  // A new game that was lost neither resumed a save nor left one, so both digests stay empty.
  EXPECT_TRUE(facts.resumedSaveDigest.empty());
  EXPECT_TRUE(facts.leftSaveDigest.empty());

  // The same verifier plays the next recording in a fresh child: the same facts again.
  const PlayFacts again = verifier.Verify(*recording_);
  // Comparing the JSON forms checks every fact at once, not only the fields tested above.
  EXPECT_EQ(PlayFactsToJson(again), PlayFactsToJson(facts));
}

TEST_F(VerifiedGame, EveryEditOrDamageIsToldApart) {
  const auto keep = [](replay::Header&) {};
  const auto keepReading = [](replay::Reading&, int) {};
  // Keeping only the first half of the bytes ends the recording in mid-play.
  std::string cut = recording_->substr(0, recording_->size() / 2);
  std::string flipped = *recording_;
  // XOR with a nonzero value always changes the byte, here the one in the middle of the recording.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  // Captured by reference and counted while the cases array is built, since Rewrite runs during
  // its construction.
  int mouseEvents = 0;
  const struct {
    const char* what;
    std::string bytes;
    PlayFacts::Outcome outcome;
  } cases[] = {
      {"an edited end score, resealed",
       Rewrite(*recording_, keep,
               [](replay::Reading& r, int) {
                 if (r.kind != replay::Kind::End) return;
                 // Inserting "1" right after the key puts a digit in front of the score, so a
                 // score of 250 becomes 1250.
                 const size_t at = r.text.find("\"score\":") + 8;
                 r.text.insert(at, "1");
               }),
       PlayFacts::Outcome::Diverged},
      {"edited input, resealed",
       Rewrite(*recording_, keep,
               [&](replay::Reading& r, int) {
                 // Only mouse readings with at least one event are counted, and only the 40th of
                 // them is moved.
                 if (r.kind != replay::Kind::Mouse || r.mouse.empty() || ++mouseEvents != 40) return;
                 r.mouse[0].dx += 25;
               }),
       PlayFacts::Outcome::Diverged},
      {"another version",
       Rewrite(*recording_, [](replay::Header& h) { h.programVersion = "0.0.1"; }, keepReading),
       PlayFacts::Outcome::UnknownVersion},
      {"cut short", cut, PlayFacts::Outcome::CutShort},
      {"a flipped byte", flipped, PlayFacts::Outcome::Damaged},
      {"not a recording", std::string("VXRP\x02garbage", 12), PlayFacts::Outcome::Damaged},
      {"too large", std::string(kMaxUploadBytes + 1, 'x'), PlayFacts::Outcome::TooLarge},
  };
  // One verifier plays every case in turn, so it must keep serving after each refusal.
  Verifier verifier(ServerPath());
  for (const auto& c : cases) {
    const PlayFacts facts = verifier.Verify(c.bytes);
    // Comparing names rather than enum values lets a failure print readable outcomes.
    EXPECT_EQ(OutcomeName(facts.outcome), std::string(OutcomeName(c.outcome))) << c.what << ": " << facts.detail;
    // Every refusal must carry a detail that explains it.
    EXPECT_FALSE(facts.detail.empty()) << c.what;
  }
}

TEST(Verifier, AServiceThatDoesNotAnswerCostsOneAnswerNotTheServer) {
  Verifier absent("/bin/false");
  // /bin/false exits without writing anything, so the verifier never gets a reply to its request.
  const PlayFacts none = absent.Verify("anything");
  EXPECT_EQ(none.outcome, PlayFacts::Outcome::Failed);
  EXPECT_NE(none.detail.find("did not answer"), std::string::npos) << none.detail;
}

// A game left with Escape is a part; the game that resumes its save names the same save.
TEST(VerifiedParts, AResumedGameNamesTheSaveItsPartLeft) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  test_support::TempFolder folder;
  test_support::CopyStagedGame(folder.path());
  for (const char* name : {"Save.dat", "Highscore.dat", "Replays"}) fs::remove_all(folder.path() + "/Varnex Data/" + name);
  const std::string replays = folder.path() + "/Varnex Data/Replays";
  test_support::WriteBytes(folder.File("leave.script"),
                           "@5 move 0 -60\n@6 press left\n@7 release left\n@150 press left\n@160 release left\n"
                           "@300 key 1 down\n@302 key 1 up\n@500 quit\n");
  // The same script and seed run twice in one folder: the first run starts new and leaves a save,
  // the second resumes that save.
  std::string parts[2];
  for (std::string& part : parts) {
    const auto run = test_support::RunSim({"--dir", folder.path(), "--seed", "3", "--script", folder.File("leave.script")},
                                          test_support::ProcessOptions(folder.path()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = OnlyRecordingIn(replays);
    part = ReadBytes(file);
    // Deleting each recording after reading it leaves OnlyRecordingIn only the next run's file to
    // find.
    fs::remove(file);
  }
  Verifier verifier(ServerPath());
  const PlayFacts first = verifier.Verify(parts[0]);
  const PlayFacts second = verifier.Verify(parts[1]);
  ASSERT_EQ(first.outcome, PlayFacts::Outcome::Played) << first.detail;
  ASSERT_EQ(second.outcome, PlayFacts::Outcome::Played) << second.detail;
  EXPECT_EQ(first.end, PlayFacts::End::Saved);
  EXPECT_TRUE(first.resumedSaveDigest.empty());
  ASSERT_FALSE(first.leftSaveDigest.empty());
  // The digest the second game resumed from must match the one the first game left, which ties the
  // two parts together.
  EXPECT_EQ(second.resumedSaveDigest, first.leftSaveDigest);
  EXPECT_FALSE(second.leftSaveDigest.empty());
  // The resumed game saved again, and its new save has a different digest.
  EXPECT_NE(second.leftSaveDigest, first.leftSaveDigest);
}

// A game whose display was lost in play ends where the game saved it quietly: a part.
TEST(VerifiedParts, ALostDisplayEndsAsTheQuietSave) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  test_support::TempFolder folder;
  test_support::CopyStagedGame(folder.path());
  for (const char* name : {"Save.dat", "Highscore.dat", "Replays"}) fs::remove_all(folder.path() + "/Varnex Data/" + name);
  test_support::WriteBytes(folder.File("lost.script"),
                           "@5 move 0 -60\n@6 press left\n@7 release left\n@150 press left\n@160 release left\n"
                           "@250 display lost\n");
  // The run's exit code is not checked here; only the recording it wrote matters.
  test_support::RunSim({"--dir", folder.path(), "--seed", "4", "--script", folder.File("lost.script")},
                       test_support::ProcessOptions(folder.path()));
  const std::string file = OnlyRecordingIn(folder.path() + "/Varnex Data/Replays");
  ASSERT_FALSE(file.empty());
  // A temporary verifier is enough because only one recording is played.
  const PlayFacts facts = Verifier(ServerPath()).Verify(ReadBytes(file));
  ASSERT_EQ(facts.outcome, PlayFacts::Outcome::Played) << facts.detail;
  EXPECT_EQ(facts.end, PlayFacts::End::FocusLost);
  EXPECT_FALSE(facts.leftSaveDigest.empty());
  EXPECT_GT(facts.frames, 200u);
}

}  // namespace
