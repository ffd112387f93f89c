// The flashes' choice changes pixels only: one seeded game, played under "an", "reduziert" and
// "aus", goes through the same states frame by frame, its frames differ where the flashes show,
// and the recording each run makes replays to its end as it was played.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/default_settings.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/state_json.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLast = 1000;
constexpr int kEvery = 10;   // a reduced flash shows for 13 frames: one in its time is seen

using Commands = std::vector<std::pair<int, std::string>>;

std::string Name(const fs::path& dir, int frame, const char* kind) {
  return (dir / (std::to_string(frame) + kind)).string();
}

// The state every kEvery frames and the presented frame at `frames` (a frame costs a PNG).
struct Look {
  std::vector<int> frames;

  Commands Of(const fs::path& dir) const {
    Commands commands;
    for (int f = kEvery; f <= kLast; f += kEvery) commands.push_back({f, "state " + Name(dir, f, ".json")});
    for (int f : frames) commands.push_back({f, "shot " + Name(dir, f, ".png")});
    return commands;
  }
};

struct Seen {
  std::vector<std::string> states;   // the state snapshots' text, every kEvery frames
  std::vector<std::string> frames;   // the PNG bytes of the looked-at frames
};

Seen Read(const fs::path& dir, const Look& look) {
  Seen seen;
  for (int f = kEvery; f <= kLast; f += kEvery) seen.states.push_back(test_support::ReadBytes(Name(dir, f, ".json")));
  for (int f : look.frames) seen.frames.push_back(test_support::ReadBytes(Name(dir, f, ".png")));
  return seen;
}

std::string Script(Commands commands) {
  std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string script;
  for (const auto& [frame, command] : commands) script += "@" + std::to_string(frame) + " " + command + "\n";
  return script;
}

struct Played {
  Seen run;
  Seen replay;
  test_support::ProcessResult replayed;
};

// With seed 3 the ship, firing from the middle, destroys enemies and is hit within kLast
// frames; Escape then ends the game and its recording, which is played back with the same look.
Played PlayUnder(const std::string& word, const Look& look) {
  test_support::TempFolder folder;
  const fs::path dir = folder.path();
  test_support::CopyStagedGame(dir);
  for (const char* name : {"Save.dat", "Highscore.dat", "Replays"}) fs::remove_all(dir / "Varnex Data" / name);
  std::string settings = test_support::kDefaultSettings;
  if (!word.empty()) settings.insert(settings.find("[Karten]"), "Bildschirmblitze = " + word + "\r\n");
  test_support::WriteBytes(dir / "Varnex Data" / "Optionen.ini", settings);
  const fs::path runDir = dir / "run";
  const fs::path replayDir = dir / "replay";
  fs::create_directories(runDir);
  fs::create_directories(replayDir);

  Commands commands = look.Of(runDir);
  for (auto c : Commands{{5, "move 0 -60"}, {6, "press left"}, {7, "release left"}}) commands.push_back(c);
  for (int f = 100; f < kLast; f += 8) {
    commands.push_back({f, "press left"});
    commands.push_back({f + 1, "release left"});
  }
  commands.push_back({kLast + 1, "key 1 down"});
  commands.push_back({kLast + 3, "key 1 up"});
  commands.push_back({kLast + 300, "quit"});
  test_support::WriteBytes(dir / "run.script", Script(commands));
  const test_support::ProcessResult played = test_support::RunSim(
      {"--dir", dir.string(), "--seed", "3", "--script", (dir / "run.script").string()},
      {dir.string(), (dir / "sim.log").string()});
  EXPECT_EQ(played.exitCode, 0) << played.output;

  Played result;
  result.run = Read(runDir, look);
  std::string recording;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir / "Varnex Data" / "Replays", error)) {
    if (entry.path().extension() == ".vxr") recording = entry.path().string();
  }
  EXPECT_FALSE(recording.empty());
  test_support::WriteBytes(dir / "look.script", Script(look.Of(replayDir)));
  result.replayed = test_support::RunSim({"--dir", dir.string(), "--replay", recording, "--script", (dir / "look.script").string()},
                                         {dir.string(), (dir / "replay.log").string()});
  result.replay = Read(replayDir, look);
  return result;
}

int DifferingFrames(const Seen& a, const Seen& b) {
  int differ = 0;
  for (size_t i = 0; i < a.frames.size() && i < b.frames.size(); ++i) differ += a.frames[i] != b.frames[i];
  return differ;
}

TEST(FlashChoice, PlaysTheSameGameUnderEveryChoiceAndOnlyThePixelsDiffer) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  // Where the game flashes: frames with an explosion alive, and the first after a hit.
  const Played first = PlayUnder("", Look{});
  Look flashes;
  int shield = 50;
  for (size_t i = 0; i < first.run.states.size(); ++i) {
    const std::string& state = first.run.states[i];
    ASSERT_FALSE(state.empty());
    const int now = test_support::JsonInt(state, "\"shield\":");
    if (now < shield || test_support::JsonInt(state, "\"explosions\":") > 0) {
      flashes.frames.push_back(kEvery * static_cast<int>(i + 1));
    }
    shield = now;
  }
  EXPECT_LT(shield, 50) << "the ship was hit";
  EXPECT_GT(test_support::JsonInt(first.run.states.back(), "\"score\":"), 0) << "enemies were destroyed";
  ASSERT_GE(flashes.frames.size(), 5u);

  const Played on = PlayUnder("", flashes);
  const Played reduced = PlayUnder("reduziert", flashes);
  const Played off = PlayUnder("aus", flashes);
  EXPECT_EQ(on.run.states, first.run.states);
  EXPECT_EQ(reduced.run.states, on.run.states);
  EXPECT_EQ(off.run.states, on.run.states);
  EXPECT_GT(DifferingFrames(on.run, reduced.run), 0);
  // A reduced flash is over after 13 frames, a full one after 51.
  EXPECT_GT(DifferingFrames(reduced.run, off.run), 0);
  EXPECT_LT(DifferingFrames(reduced.run, off.run), DifferingFrames(on.run, off.run));

  // Each recording replays to its end, frame for frame as it was played, flashes included.
  for (const Played* p : {&first, &on, &reduced, &off}) {
    EXPECT_EQ(p->replayed.exitCode, 0) << p->replayed.output;
    EXPECT_EQ(p->replay.states, p->run.states);
    EXPECT_EQ(DifferingFrames(p->replay, p->run), 0);
  }
}

}  // namespace
