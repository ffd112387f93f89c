// Long runs of the built-in player: varnex-sim plays game after game (game over, name entry,
// table, menu, next game) without a crash, and the gameplay lists and the sounds playing stay
// bounded. The million-frame version with memory figures is scripts/soak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/sim/autopilot.h"
#include "app/startup.h"
#include "base/services/random.h"
#include "platform/headless.h"
#include "meta/highscore_table.h"
#include "support/sim_run.h"

namespace {

using namespace meta_test;
namespace fs = std::filesystem;

// Far above what play ever holds at once (a few enemies, ~150 shots, a handful of
// explosions): a list that is not emptied or purged runs past these in a long run.
constexpr size_t kMaxEnemies = 40;
constexpr size_t kMaxShots = 600;
constexpr int kMaxExplosions = 100;
constexpr int kMaxVoices = 64;

int Explosions(const std::string& path) { return JsonInt(ReadBytes(path), "\"explosions\":"); }

TEST(Soak, AutopilotPlaysGameAfterGameWithBoundedLists) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  const int frames = VARNEX_SANITIZED ? 5000 : 30000;
  const int every = 100;
  GameFolder folder;
  fs::create_directory(folder.Path("states"));
  std::string script;
  for (int f = every; f <= frames; f += every) script += "@" + std::to_string(f) + " state states/" + std::to_string(f) + ".json\n";
  WriteBytes(folder.Path("soak.script"), script);
  const test_support::ProcessResult run =
      test_support::RunSim({"--dir", folder.Path(), "--seed", "1", "--autopilot", "--max-frames", std::to_string(frames),
                            "--script", folder.Path("soak.script")},
                           {folder.Path(), folder.Path("sim.log")});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  std::vector<std::string> screens;
  int gamesBegun = 0;
  int lastLevel = 0;
  bool sawPlay = false;
  for (int f = every; f <= frames; f += every) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const std::string path = folder.Path("states/" + std::to_string(f) + ".json");
    const JsonState s = ReadState(path);
    ASSERT_TRUE(s.present) << "no state written: the run stopped early";
    EXPECT_LE(s.enemies.size(), kMaxEnemies);
    EXPECT_LE(s.shots.size(), kMaxShots);
    EXPECT_LE(Explosions(path), kMaxExplosions);
    if (screens.empty() || screens.back() != s.screen) screens.push_back(s.screen);
    if (s.screen == "play") {
      if (!sawPlay || s.level < lastLevel) ++gamesBegun;
      sawPlay = true;
      lastLevel = s.level;
    }
  }
  EXPECT_GE(gamesBegun, 1);
  if (!VARNEX_SANITIZED) {
    // The first game ends (the player is good but not immortal), the result goes into the
    // table and the player starts the next game from the menu.
    EXPECT_GE(gamesBegun, 2) << "the built-in player did not start a second game";
    const auto game = std::find(screens.begin(), screens.end(), "play");
    const auto over = std::find_if(game, screens.end(), [](const std::string& s) { return s == "nameentry" || s == "highscore"; });
    EXPECT_NE(over, screens.end());
    EXPECT_NE(std::find(over, screens.end(), "play"), screens.end());
    const auto table = DecodeHighscoreFile(ReadBytes(folder.Data("Highscore.dat")));
    EXPECT_EQ(table[0].name, "bot");
    EXPECT_GT(table[0].score, 0);
  }
}

// In process, where the backend's voices can be counted every frame: sounds that finish are
// let go, so the number playing at once stays small across games.
TEST(Soak, SoundsPlayingStayBoundedAcrossGames) {
  ASSERT_TRUE(test_support::StagedGamePresent()) << "the staged game folder is missing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const uint64_t frames = VARNEX_SANITIZED ? 3000 : 12000;
  GameFolder folder;
  // The child re-runs this body; the figure goes to the parent's folder (the first setting wins).
  setenv("VARNEX_SOAK_VOICES", folder.Path("voices.txt").c_str(), 0);
  EXPECT_EXIT(
      {
        fs::current_path(folder.Path());
        SeedRandomGenerator(1);
        static int most = 0;
        // _exit skips the folder's destructor in this child.
        static std::string dir;
        dir = folder.Path();
        static auto leave = [](int code) {
          std::fflush(stderr);
          std::error_code ignored;
          fs::remove_all(dir, ignored);
          _exit(code);
        };
        headless::SetPumpHook([](uint64_t frame) { AutopilotStep(frame); });
        headless::SetPresentHook([frames](uint64_t frame) {
          const int voices = headless::VoicesPlaying();
          most = std::max(most, voices);
          if (voices > kMaxVoices) {
            std::fprintf(stderr, "%d voices playing at frame %llu\n", voices, static_cast<unsigned long long>(frame));
            leave(3);
          }
          if (frame >= frames) {
            std::fprintf(stderr, "at most %d voices playing in %llu frames\n", most, static_cast<unsigned long long>(frame));
            WriteBytes(std::getenv("VARNEX_SOAK_VOICES"), std::to_string(most));
            leave(most > 0 ? 0 : 4);   // 4: no sound ever played, the check saw nothing
          }
        });
        StartUp();
        leave(5);   // the program ended before the last frame
      },
      ::testing::ExitedWithCode(0), "at most [0-9]+ voices playing");
  std::printf("at most %s voices played at once in %llu frames\n", ReadBytes(folder.Path("voices.txt")).c_str(),
              static_cast<unsigned long long>(frames));
}

}  // namespace
