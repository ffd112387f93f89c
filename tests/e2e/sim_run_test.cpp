// Runs the two executables as processes: varnex-sim with scripts, and the real game without
// a display.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProcessResult {
  int exitCode = -1;   // -1: did not exit normally
  std::string output;  // standard output and standard error
};

// Runs argv in `dir` with the given variables removed from the environment.
ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& dir,
                         const std::vector<std::string>& unsetVariables = {}) {
  const fs::path outputPath = dir / "process_output.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& name : unsetVariables) unsetenv(name.c_str());
    if (chdir(dir.c_str()) != 0) _exit(126);
    FILE* out = std::fopen(outputPath.c_str(), "w");
    if (out == nullptr) _exit(126);
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  std::ifstream in(outputPath);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  fs::remove(outputPath);
  return result;
}

// A working folder of its own with the staged data folder.
class SimRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("varnex_sim_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path staged = fs::path(VARNEX_GAME_DIR) / "Varnex Data";
    if (fs::exists(staged)) fs::copy(staged, dir_ / "Varnex Data", fs::copy_options::recursive);
    const fs::path icon = fs::path(VARNEX_GAME_DIR) / "VarnexIcon.png";
    if (fs::exists(icon)) fs::copy(icon, dir_ / "VarnexIcon.png");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path WriteScript(const std::string& text) {
    const fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path;
  }
  ProcessResult Sim(std::vector<std::string> args) {
    args.insert(args.begin(), VARNEX_SIM_PATH);
    return RunProcess(args, dir_);
  }

  fs::path dir_;
};

bool ReadPngSize(const fs::path& path, unsigned* width, unsigned* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  *width = image.width;
  *height = image.height;
  png_image_free(&image);
  return true;
}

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

TEST_F(SimRun, StateAndQuitRunAtTheirFrame) {
  const fs::path state = dir_ / "state.json";
  const fs::path script = WriteScript("@5 state " + state.string() + "\n@6 quit\n");
  const ProcessResult result = Sim({"--script", script.string(), "--dir", dir_.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::ifstream in(state);
  std::stringstream json;
  json << in.rdbuf();
  EXPECT_TRUE(std::regex_search(json.str(), std::regex("\"frame\"\\s*:\\s*5\\b"))) << json.str();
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
  const fs::path dir = fs::temp_directory_path() / ("varnex_nodisplay_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const ProcessResult result = RunProcess(
      {VARNEX_PATH}, dir, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  fs::remove_all(dir);
  EXPECT_EQ(result.exitCode, 10) << result.output;
  EXPECT_NE(result.output.find("Fehler!"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("InitSprite fehlgeschlagen"), std::string::npos) << result.output;
}

}  // namespace
