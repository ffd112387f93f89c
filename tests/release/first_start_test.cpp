// An installed copy's first start copies the default settings into the player's folder. Killed
// before each system call of that copy, the next start still finds the defaults: never a
// settings file of zeros kept for ever.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kill_points.h"
#include "support/sim_run.h"
#include "shell/settings.h"
#include "support/default_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace meta_test;
using release_test::RunTraced;
using release_test::TracedRun;

// The install's defaults, told apart from the game's built-in ones.
const std::string kInstallSettings = test_support::SettingsWith("Klicks", "10");

// A copy of the runner installed under a temporary prefix, started from an empty folder with
// its player's folder in a temporary XDG_DATA_HOME.
class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!release_test::kCanTraceSystemCalls) GTEST_SKIP() << "system-call tracing needs x86-64 Linux";
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
    const fs::path tool = fs::path(temp_.path()) / "prefix/tool";
    const fs::path data = (tool / VARNEX_DATA_FROM_TOOL).lexically_normal();
    fs::create_directories(tool);
    fs::create_directories(data);
    test_support::CopyStagedGame(data);
    WriteBytes((data / "Varnex Data/Optionen.ini").string(), kInstallSettings);
    fs::copy_file(VARNEX_SIM_PATH, tool / "varnex-sim");
    sim_ = (tool / "varnex-sim").string();
    cwd_ = temp_.File("cwd");
    fs::create_directories(cwd_);
    mine_ = temp_.File("xdg/varnex");
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? value : ""});
    }
    setenv("HOME", temp_.File("home").c_str(), 1);
    setenv("XDG_DATA_HOME", temp_.File("xdg").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value.empty()) unsetenv(name.c_str()); else setenv(name.c_str(), value.c_str(), 1);
    }
  }

  TracedRun Traced(int killAt) {
    WriteBytes(temp_.File("first.script"), "@20 key 1 down\n@22 key 1 up\n");
    return RunTraced({sim_, "--dir", cwd_, "--seed", "7", "--max-frames", "600", "--script", temp_.File("first.script")},
                     temp_.File("first.log"), {"Optionen.ini", 1, "Optionen.ini", 1}, killAt);
  }

  test_support::TempFolder temp_;
  std::string sim_, cwd_, mine_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(FirstStart, KilledWhileCopyingTheDefaultsTheNextStartStillHasThem) {
  const TracedRun reference = Traced(-1);
  ASSERT_TRUE(reference.started);
  ASSERT_TRUE(reference.exited && reference.exitCode == 0) << ReadBytes(temp_.File("first.log"));
  ASSERT_TRUE(reference.windowSeen && reference.windowEnded) << "the defaults were not copied";
  EXPECT_EQ(ReadBytes(mine_ + "/Optionen.ini"), kInstallSettings);
  const int points = reference.callsInWindow + 1;
  for (int killAt = 0; killAt < points; ++killAt) {
    SCOPED_TRACE("killed before system call " + std::to_string(killAt) + " of " + std::to_string(points));
    fs::remove_all(temp_.File("xdg"));
    ASSERT_TRUE(Traced(killAt).killed) << ReadBytes(temp_.File("first.log"));
    // The second start: to the menu and out.
    WriteBytes(temp_.File("second.script"), "@20 state menu.json\n@30 key 1 down\n@32 key 1 up\n");
    test_support::ProcessOptions options(cwd_, temp_.File("second.log"));
    const test_support::ProcessResult second = test_support::RunProcess(
        {sim_, "--dir", cwd_, "--seed", "7", "--max-frames", "600", "--script", temp_.File("second.script")}, options);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(ReadState(cwd_ + "/menu.json").screen, "menu");
    LoadSettings(mine_ + "/Optionen.ini");
    EXPECT_EQ(GameSettings().ClickVolume, 10) << ReadBytes(mine_ + "/Optionen.ini");
    EXPECT_EQ(GameSettings().MapCount, 7);
    EXPECT_FALSE(test_support::ReplacementLeft(mine_ + "/Optionen.ini"));
  }
  std::printf("killed at %d points of the first copy of the settings\n", points);
}

}  // namespace
