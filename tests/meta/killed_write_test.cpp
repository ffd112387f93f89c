// A process killed at any moment while it rewrites the highscore table or the saved game leaves
// a whole file behind: the previous one or the new one, never an empty or half-written one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "game/game_state.h"
#include "game/saved_game_screens.h"
#include "game/saved_game_state.h"
#include "meta/highscore_table.h"
#include "support/player_files.h"

namespace {

using meta_test::HighscoreFileLines;
using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WorkingFolder;
using meta_test::XorAll;

// Runs work() over and over in a child process and kills it after delayMs.
template <typename Work>
void KillWhileRunning(int delayMs, Work work) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) work();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(KilledWrite, HighscoreTableIsAlwaysWhole) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  CreateHighscoreTable();
  ASSERT_EQ(InsertHighscore(path, "erster", 1, "1"), 1);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    KillWhileRunning(3 + 7 * round, [&] {
      static int32_t score = 1;
      InsertHighscore(path, "spieler", ++score, "1000");
    });
    const std::vector<std::string> lines = HighscoreFileLines(ReadBytes(path));
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_GT(std::stol(lines[0]), 0);
  }
}

TEST(KilledWrite, SaveIsAlwaysWhole) {
  TempFolder folder;
  WorkingFolder working(folder.path());
  std::filesystem::create_directory("Varnex Data");
  DestroyGameplayLists();
  CreateGameplayLists();
  SavedGame state;
  for (int i = 0; i < 40; ++i) state.enemies.push_back({i % 12, 10 * i, i, 20, 5});
  ApplySavedGame(state);
  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  const size_t length = 4 * (20 + 5 * 40);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    KillWhileRunning(3 + 7 * round, [&] {
      MutableGame().Score += 1;
      SaveGame(SaveMode::Quiet);
    });
    const std::string save = ReadBytes("Varnex Data/Save.dat");
    ASSERT_EQ(save.size(), length);
    const std::string plain = XorAll(save, 0x6B);
    EXPECT_EQ(plain.substr(68, 4), std::string("\x28\x00\x00\x00", 4));  // value 18: 40 enemies
  }
  DestroyGameplayLists();
}

}  // namespace
