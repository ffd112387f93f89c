// Two copies of the game on one data folder, ended together by SIGTERM as a logout ends them:
// in play each saves quietly, in the name entry each enters its row. Whatever the order of
// their writes, the save on disk is one copy's whole pair (never a save with the other copy's
// checksum, which the next start would delete) and both rows are in the table.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "meta/highscore_table.h"
#include "support/sim_run.h"
#include "scenarios.h"

namespace {

namespace fs = std::filesystem;
using namespace meta_test;
using namespace release_test;

// One runner on the shared folder, left running; ended with SIGTERM.
class Copy {
 public:
  Copy(const GameFolder& folder, const std::string& name, int seed, const std::string& script) : log_(folder.Path(name + ".log")) {
    const std::string scriptPath = folder.Path(name + ".script");
    WriteBytes(scriptPath, script);
    const std::vector<std::string> argv = {VARNEX_SIM_PATH, "--dir", folder.Path(), "--seed", std::to_string(seed),
                                           "--max-frames", "100000000", "--script", scriptPath};
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Copy() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Terminate() const { kill(pid_, SIGTERM); }
  // The exit code, or -1 when it did not end within a minute (then it is killed).
  int Wait() {
    int status = 0;
    for (int i = 0; i < 6000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string Log() const { return ReadBytes(log_); }

 private:
  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Waits until the file exists (a runner's state snapshot: it reached that frame).
bool Appears(const std::string& path) {
  for (int i = 0; i < 6000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The snapshot is written in one go right after it is created.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return fs::exists(path);
}

const int kRuns = VARNEX_SANITIZED ? 5 : 20;

TEST(TwoCopies, EndedTogetherInPlayTheSaveIsOneCopysWholePair) {
  int oneSaved = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    GameFolder folder;
    // Paused (P) in play, so that neither game is lost while the other copy starts; the pause
    // presents no frames, so the snapshot is taken in the frame that pauses.
    auto pause = [](const std::string& state) { return kClickPlay + "@200 key 25 down\n@201 state " + state + "\n@201 key 25 up\n"; };
    Copy first(folder, "first", 7, pause("first.json"));
    Copy second(folder, "second", 8, pause("second.json"));
    ASSERT_TRUE(Appears(folder.Path("first.json")) && Appears(folder.Path("second.json"))) << first.Log() << second.Log();
    EXPECT_EQ(ReadState(folder.Path("first.json")).screen, "play");
    EXPECT_EQ(ReadState(folder.Path("second.json")).screen, "play");
    first.Terminate();
    second.Terminate();
    EXPECT_EQ(first.Wait(), 0) << first.Log();
    EXPECT_EQ(second.Wait(), 0) << second.Log();
    ASSERT_TRUE(fs::exists(folder.Data("Save.dat"))) << first.Log() << second.Log();
    const std::string save = ReadBytes(folder.Data("Save.dat"));
    const std::string icon = ReadBytes(folder.Data("VarnexIcon.png"));
    ASSERT_GE(icon.size(), 4u);
    EXPECT_EQ(icon.substr(icon.size() - 4), LittleEndianBytes(Crc(save))) << "a save with the other copy's checksum";
    EXPECT_TRUE(DecodeSaveFile(save).lengthMatches);
    for (const char* file : {"Save.dat", "VarnexIcon.png", "Optionen.ini", "Highscore.dat"}) {
      EXPECT_FALSE(test_support::ReplacementLeft(folder.Data(file))) << file;
    }
    EXPECT_FALSE(fs::exists(folder.Data("Save.dat.old")));
    // The copy that found the other's game saved keeps it and says its own was not saved.
    const bool firstTold = first.Log().find("nicht gespeichert") != std::string::npos;
    const bool secondTold = second.Log().find("nicht gespeichert") != std::string::npos;
    EXPECT_NE(firstTold, secondTold) << first.Log() << second.Log();
    oneSaved += firstTold != secondTold ? 1 : 0;
  }
  std::printf("%d runs, %d with one copy's whole save\n", kRuns, oneSaved);
}

TEST(TwoCopies, EndedTogetherInTheNameEntryBothRowsAreKept) {
  // Each copy resumes a game lost in its first frame and types its letter into the name entry.
  auto script = [](int letterScancode, const std::string& state) {
    return kClickPlay + "@181 key " + std::to_string(letterScancode) + " down\n@183 key " +
           std::to_string(letterScancode) + " up\n@190 state " + state + "\n";
  };
  int bothKept = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    GameFolder folder;
    WriteBytes(folder.Data("Highscore.dat"), OldHighscores());
    PlantLostGame(folder);
    Copy first(folder, "first", 7, script(30, "first.json"));
    ASSERT_TRUE(Appears(folder.Path("first.json"))) << first.Log();
    PlantLostGame(folder);   // the first copy took the save: the second resumes one of its own
    Copy second(folder, "second", 8, script(48, "second.json"));
    ASSERT_TRUE(Appears(folder.Path("second.json"))) << second.Log();
    EXPECT_EQ(ReadState(folder.Path("first.json")).screen, "nameentry");
    EXPECT_EQ(ReadState(folder.Path("second.json")).screen, "nameentry");
    first.Terminate();
    second.Terminate();
    EXPECT_EQ(first.Wait(), 0) << first.Log();
    EXPECT_EQ(second.Wait(), 0) << second.Log();
    const auto rows = DecodeHighscoreFile(ReadBytes(folder.Data("Highscore.dat")));
    auto has = [&](const char* name) {
      return std::any_of(rows.begin(), rows.end(), [&](const HighscoreEntry& e) { return e.score == 4321 && e.name == name; });
    };
    EXPECT_TRUE(has("a")) << "the first copy's row was lost";
    EXPECT_TRUE(has("b")) << "the second copy's row was lost";
    EXPECT_EQ(rows[0].name, "p0");
    EXPECT_FALSE(test_support::ReplacementLeft(folder.Data("Highscore.dat")));
    bothKept += has("a") && has("b") ? 1 : 0;
  }
  std::printf("%d runs, both rows kept in %d\n", kRuns, bothKept);
}

}  // namespace
