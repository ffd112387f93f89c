// Runs the two executables as processes: varnex-sim with scripts, and the real game without
// a display.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/state_json.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using test_support::ProcessResult;
using test_support::RunProcess;

// A working folder of its own with the staged data folder.
class SimRun : public ::testing::Test {
 protected:
  // Stops the test at once when the staged game or the sim executable is absent; otherwise copies
  // the staged data into this test's own temporary folder so that runs never share files.
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
    dir_ = temp_.path();
    test_support::CopyStagedGame(dir_);
  }

  // Every call overwrites the same script.txt inside the test's folder.
  fs::path WriteScript(const std::string& text) {
    const fs::path path = dir_ / "script.txt";
    test_support::WriteBytes(path, text);
    return path;
  }
  // Every run receives the test's working folder through RunSim's second argument.
  ProcessResult Sim(std::vector<std::string> args) { return test_support::RunSim(args, {dir_.string()}); }

  test_support::TempFolder temp_;
  fs::path dir_;
};

// Uses libpng's simplified API to read only the header for the size, then frees the image without
// decoding the pixels.
bool ReadPngSize(const fs::path& path, unsigned* width, unsigned* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return false;
  *width = image.width;
  *height = image.height;
  png_image_free(&image);
  return true;
}

// The shot is due at frame 120, the last of the 120 frames that --max-frames allows, so it proves
// that last frame still runs; the picture must be 1024x768.
TEST_F(SimRun, RunsToMaxFramesAndShotsTheLastFrame) {
  const fs::path shot = dir_ / "last.png";
  const fs::path script = WriteScript("@120 shot " + shot.string() + "\n");
  const ProcessResult result =
      Sim({"--max-frames", "120", "--seed", "7", "--script", script.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  unsigned width = 0;
  unsigned height = 0;
  ASSERT_TRUE(ReadPngSize(shot, &width, &height)) << result.output;
  EXPECT_EQ(width, 1024u);
  EXPECT_EQ(height, 768u);
}

// The state file must record frame 5 even though quit follows at 6, so each command runs at
// exactly the frame it names.
TEST_F(SimRun, StateAndQuitRunAtTheirFrame) {
  const fs::path state = dir_ / "state.json";
  const fs::path script = WriteScript("@5 state " + state.string() + "\n@6 quit\n");
  const ProcessResult result = Sim({"--script", script.string(), "--dir", dir_.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(test_support::ReadState(state).frame, 5) << test_support::ReadBytes(state);
}

TEST_F(SimRun, BadScriptLineStopsTheRunBeforeItStarts) {
  const fs::path state = dir_ / "state.json";
  const fs::path script =
      WriteScript("@0 state " + state.string() + "\n@10 press sideways\n@20 quit\n");
  const ProcessResult result = Sim({"--script", script.string()});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.exitCode, -1) << "must end by itself, not crash";
  EXPECT_NE(result.output.find("line 2"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("sideways"), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(state)) << "the game must not have started";
}

// Each case is a bad value, a missing value, an option value that is refused, or a path that does
// not exist; all must exit with code 2 and a message prefixed "varnex-sim: ".
TEST_F(SimRun, BadOptionsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--max-frames", "ten"},
      {"--max-frames", "0"},
      {"--seed", "-1"},
      {"--seed"},
      {"--speed", "2"},
      {"--script", "/nonexistent/script.txt"},
      {"--dir", "/nonexistent/folder", "--max-frames", "1"},
  };
  for (const auto& args : cases) {
    // Labels each case with the option and, when there is one, its first value.
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const ProcessResult result = Sim(args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("varnex-sim: "), std::string::npos) << result.output;
  }
}

TEST_F(SimRun, AFailedShotEndsTheRunWithItsLine) {
  const fs::path script = WriteScript("@3 move 1 1\n@3 shot /nonexistent/folder/x.png\n");
  const ProcessResult result = Sim({"--script", script.string(), "--max-frames", "10"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("line 2"), std::string::npos) << result.output;
}

TEST(Varnex, WithoutADisplayShowsTheErrorAndExitsWithItsCode) {
#if defined(_WIN32)
  GTEST_SKIP() << "a display is always there on Windows (under Wine without X only the window fails), and "
                  "the error shows in a message box rather than on standard error";
#endif
  const test_support::TempFolder dir;
  test_support::ProcessOptions options(dir.path());
  // With these variables removed SDL finds no display, so the game must report that InitSprite
  // failed and exit with code 10.
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  const ProcessResult result = RunProcess({VARNEX_PATH}, options);
  EXPECT_EQ(result.exitCode, 10) << result.output;
  EXPECT_NE(result.output.find("Fehler!"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("InitSprite fehlgeschlagen"), std::string::npos) << result.output;
}

}  // namespace
