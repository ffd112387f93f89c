// The game against a hostile or unlucky player folder: a named pipe in place of any file it
// reads, a full disk and a read-only data folder. It never hangs, never pretends a write worked,
// and loses nothing it had.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "meta/highscore_table.h"
#include "support/sim_run.h"
#include "scenarios.h"

namespace {

using namespace meta_test;
using namespace release_test;
namespace fs = std::filesystem;

// Runs the game like GameFolder::Run, but killed after a minute: a hang is a failure, not a
// stuck test. Answers the exit status, -1 when it had to be killed.
int RunWithin(const GameFolder& folder, const std::string& script, int maxFrames = 3000) {
  return folder.Run(script, maxFrames, 60);
}

const std::string kSettingsWithOwnMusic = test_support::SettingsWith("Datei", "Varnex Data\\Eigene.ogg");

TEST(HostileFiles, NamedPipeInPlaceOfAnyFileNeverHangsTheGame) {
  struct Case {
    const char* file;      // in the data folder, made a named pipe
    const char* screen;    // where the game is at frame 260 (a new game is left with Escape)
  };
  const Case cases[] = {
      {"Optionen.ini", "menu"}, {"RT_Musik.ogg", "menu"}, {"Universe3.png", "menu"},
      {"Eigene.ogg", "menu"},   {"Highscore.dat", "menu"}, {"Save.dat", "saving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameFolder folder;
    PlantLostGame(folder);
    if (std::string(c.file) == "Eigene.ogg") WriteBytes(folder.Data("Optionen.ini"), kSettingsWithOwnMusic);
    fs::remove(folder.Data(c.file));
    ASSERT_EQ(mkfifo(folder.Data(c.file).c_str(), 0666), 0);
    ASSERT_EQ(RunWithin(folder, kLoseAndEnterName), 0) << folder.Log();
    EXPECT_EQ(ReadState(folder.Path("menu.json")).screen, c.screen);
  }
}

// The data folder made full or read-only, as root can: a tmpfs filled to the last byte, or a
// read-only bind mount of the folder onto itself.
class UnwritableFolder {
 public:
  enum Kind { kWritable, kFull, kReadOnly };

  UnwritableFolder(const GameFolder& folder, Kind kind) : data_(folder.Data("")) {
    if (kind == kWritable) return;
    ready_ = false;
    if (kind == kFull) {
      const std::string keep = folder.Path("data-copy");
      fs::copy(data_, keep, fs::copy_options::recursive);
      if (mount("tmpfs", data_.c_str(), "tmpfs", 0, "size=8m") != 0) {
        error_ = std::strerror(errno);
        return;
      }
      mounted_ = true;
      fs::copy(keep, data_, fs::copy_options::recursive);
      // A resumed save is deleted, which would free its space for the next write: a second
      // name keeps it.
      if (fs::exists(data_ + "Save.dat")) fs::create_hard_link(data_ + "Save.dat", data_ + "Save.keep");
      // Filled to the last byte: big blocks, then single bytes.
      const int filler = open((data_ + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (filler < 0) return;
      const std::string block(65536, 'f');
      for (size_t size : {block.size(), size_t{1}}) {
        while (write(filler, block.data(), size) == static_cast<ssize_t>(size)) {
        }
      }
      close(filler);
      ready_ = true;
    } else {
      if (mount(data_.c_str(), data_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        error_ = std::strerror(errno);
        return;
      }
      mounted_ = true;
      ready_ = mount(nullptr, data_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
  }
  ~UnwritableFolder() {
    if (mounted_) umount2(data_.c_str(), MNT_DETACH);
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

 private:
  std::string data_;
  bool mounted_ = false;
  bool ready_ = true;
  std::string error_;
};

class UnwritableData : public ::testing::TestWithParam<UnwritableFolder::Kind> {
 protected:
  void SetUp() override {
    if (GetParam() != UnwritableFolder::kWritable && geteuid() != 0) {
      GTEST_SKIP() << "a full disk or read-only folder needs root to mount one; run as root (CI does)";
    }
  }
  static bool Failing() { return GetParam() != UnwritableFolder::kWritable; }
};

TEST_P(UnwritableData, EscapeSaysTheGameWasNotSavedAndNothingElseIsLost) {
  GameFolder folder;
  WriteBytes(folder.Data("Highscore.dat"), OldHighscores());
  const std::string settings = ReadBytes(folder.Data("Optionen.ini"));
  UnwritableFolder unwritable(folder, GetParam());
  if (!unwritable.ready()) GTEST_SKIP() << "could not mount here (" << unwritable.error() << "); CI runs as root";
  ASSERT_EQ(RunWithin(folder, kClickPlay + "@120 key 1 down\n@122 key 1 up\n@330 state during.json\n"
                                           "@330 shot during.png\n@500 state after.json\n"
                                           "@520 key 1 down\n@522 key 1 up\n"),
            0)
      << folder.Log();
  // Without the message the saving screen has long given way to the menu at frame 330.
  EXPECT_EQ(ReadState(folder.Path("during.json")).screen, Failing() ? "saving" : "menu");
  EXPECT_EQ(ReadState(folder.Path("after.json")).screen, "menu");
  EXPECT_EQ(fs::exists(folder.Data("Save.dat")), !Failing());
  const std::string log = folder.Log();
  EXPECT_EQ(log.find("Spiel konnte nicht gespeichert werden") != std::string::npos, Failing()) << log;
  // A read-only settings file is never written (the player may have made it so); a full disk
  // makes the write fail.
  EXPECT_EQ(log.find("Optionen konnten nicht gespeichert werden") != std::string::npos,
            GetParam() == UnwritableFolder::kFull)
      << log;
  EXPECT_EQ(ReadBytes(folder.Data("Highscore.dat")), OldHighscores());
  if (Failing()) {
    EXPECT_EQ(ReadBytes(folder.Data("Optionen.ini")), settings);
  }
  for (const char* file : {"Save.dat", "VarnexIcon.png", "Optionen.ini"}) {
    EXPECT_FALSE(test_support::ReplacementLeft(folder.Data(file))) << file;
  }
}

TEST_P(UnwritableData, LostGameSaysTheTableWasNotWrittenAndKeepsTheOldOne) {
  GameFolder folder;
  PlantLostGame(folder);
  WriteBytes(folder.Data("Highscore.dat"), OldHighscores());
  UnwritableFolder unwritable(folder, GetParam());
  if (!unwritable.ready()) GTEST_SKIP() << "could not mount here (" << unwritable.error() << "); CI runs as root";
  // Name "rne", Return; the table is left with Escape.
  const std::string script = kClickPlay +
                             "@181 key 19 down\n@183 key 19 up\n@185 key 49 down\n@187 key 49 up\n"
                             "@189 key 18 down\n@191 key 18 up\n@200 key 28 down\n@202 key 28 up\n"
                             "@300 state during.json\n@300 shot during.png\n@450 key 1 down\n@452 key 1 up\n"
                             "@500 state after.json\n@520 key 1 down\n@522 key 1 up\n";
  ASSERT_EQ(RunWithin(folder, script), 0) << folder.Log();
  EXPECT_EQ(ReadState(folder.Path("during.json")).screen, Failing() ? "nameentry" : "highscore");
  EXPECT_EQ(ReadState(folder.Path("after.json")).screen, "menu");
  const std::string log = folder.Log();
  EXPECT_EQ(log.find("Highscore-Liste konnte nicht gespeichert werden") != std::string::npos, Failing()) << log;
  const auto rows = DecodeHighscoreFile(ReadBytes(folder.Data("Highscore.dat")));
  if (Failing()) {
    EXPECT_EQ(ReadBytes(folder.Data("Highscore.dat")), OldHighscores());
  } else {
    EXPECT_EQ(rows[6].name, "rne");
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableData,
                         ::testing::Values(UnwritableFolder::kWritable, UnwritableFolder::kFull,
                                           UnwritableFolder::kReadOnly),
                         [](const auto& info) {
                           return std::string(info.param == UnwritableFolder::kWritable ? "Writable"
                                              : info.param == UnwritableFolder::kFull   ? "Full"
                                                                                        : "ReadOnly");
                         });

}  // namespace
