// The file layer under hostile names: a named pipe where a file should be, a link planted under
// a replacement's name, a player's file that is itself a link, a stale replacement.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files/file.h"
#include "base/files/player_file.h"
#include "base/files/preferences.h"
#include "base/os/file_system.h"
#include "base/os/os_file.h"
#include "support/temp_folder.h"

using test_support::TempFolderTest;

namespace {

namespace fs = std::filesystem;
using PlayerFileTest = TempFolderTest;

// Runs check in a child that an alarm ends after a few seconds: a call that blocks for ever
// fails the test instead of hanging it.
void ExpectFinishes(const std::function<bool()>& check) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "blocked until killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PlayerFileTest, NamedPipeReadsAsMissingEverywhereWithoutWaiting) {
  ASSERT_EQ(mkfifo("pipe.ini", 0666), 0);
  EXPECT_EQ(FileSizeByName("pipe.ini"), -1);
  ExpectFinishes([] {
    for (os_file::OpenMode mode : {os_file::OpenMode::kCreate, os_file::OpenMode::kOpenOrCreate,
                                   os_file::OpenMode::kReadWriteExisting, os_file::OpenMode::kReadExisting,
                                   os_file::OpenMode::kWriteExisting}) {
      if (os_file::Open("pipe.ini", mode) >= 0) return false;
    }
    if (OpenFileForReading(-1, "pipe.ini") != 0 || FileCRC32("pipe.ini") != 0) return false;
    // The settings reader takes it for a missing file: defaults, no wait for a writer.
    const int exists = OpenSettingsFile("pipe.ini");
    SelectSettingsGroup("Sound");
    const bool defaults = exists == 0 && ReadSettingInt("Musik", 42) == 42;
    CloseSettingsFile();
    return defaults;
  });
}

TEST_F(PlayerFileTest, LinkPlantedUnderTheReplacementNameIsNeverWrittenThrough) {
  WriteRaw("victim.txt", "keep me");
  WriteRaw("Highscore.dat", "old");
  fs::create_symlink(fs::absolute("victim.txt"), "Highscore.dat.new");
  fs::create_symlink(fs::absolute("victim.txt"), test_support::OwnReplacement("Highscore.dat"));
  ASSERT_TRUE(ReplaceWholeFile("Highscore.dat", "new table"));
  EXPECT_EQ(ReadRaw("victim.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink("Highscore.dat"));
  EXPECT_EQ(ReadRaw("Highscore.dat"), "new table");
  // The name older versions wrote to is no replacement of this one's: its link is left alone.
  EXPECT_TRUE(fs::is_symlink("Highscore.dat.new"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(test_support::OwnReplacement("Highscore.dat"))));
}

TEST_F(PlayerFileTest, StaleReplacementIsRemovedFirst) {
  // Left by a process that had this one's number before, and by an older version.
  for (const std::string& stale : {test_support::OwnReplacement("Save.dat"), std::string("Save.dat.new")}) {
    WriteRaw(stale, std::string(5000, 'x'));
    fs::permissions(stale, fs::perms::owner_read);
  }
  ASSERT_TRUE(ReplaceWholeFile("Save.dat", "abc"));
  EXPECT_EQ(ReadRaw("Save.dat"), "abc");
  EXPECT_FALSE(test_support::ReplacementLeft("Save.dat"));
}

TEST_F(PlayerFileTest, PlayerFileThatIsALinkIsWrittenAtItsTarget) {
  fs::create_directory("dotfiles");
  WriteRaw("dotfiles/Optionen.ini", "[Sound]\r\nMusik = 1\r\n");
  fs::create_directory("Varnex Data");
  fs::create_symlink(fs::absolute("dotfiles/Optionen.ini"), "Varnex Data/Optionen.ini");
  OpenSettingsFile("Varnex Data\\Optionen.ini");
  SelectSettingsGroup("Sound");
  WriteSettingInt("Musik", 77);
  CloseSettingsFile();
  EXPECT_EQ(SettingsWriteFailed(), 0);
  EXPECT_TRUE(fs::is_symlink("Varnex Data/Optionen.ini"));
  EXPECT_EQ(ReadRaw("dotfiles/Optionen.ini"), "[Sound]\r\nMusik = 77\r\n");
  EXPECT_FALSE(test_support::ReplacementLeft("dotfiles/Optionen.ini"));
  EXPECT_FALSE(test_support::ReplacementLeft("Varnex Data/Optionen.ini"));

  // A link to something that is not a regular file is not followed: the player's name gets
  // a file of its own and the pipe elsewhere is left alone.
  ASSERT_EQ(mkfifo("dotfiles/pipe", 0666), 0);
  fs::create_symlink(fs::absolute("dotfiles/pipe"), "Varnex Data/Highscore.dat");
  ASSERT_TRUE(ReplaceWholeFile("Varnex Data\\Highscore.dat", "table"));
  EXPECT_EQ(ReadRaw("Varnex Data/Highscore.dat"), "table");
  EXPECT_EQ(fs::status("dotfiles/pipe").type(), fs::file_type::fifo);
}

TEST_F(PlayerFileTest, OversizedSettingsAreDamagedDefaultsApplyAndTheFileStays) {
  // Valid keys first, then enough comment lines to pass 1 MiB.
  std::string text = "[Sound]\r\nMusik = 40\r\n";
  while (text.size() <= 1024 * 1024) text += "; " + std::string(100, 'x') + "\r\n";
  WriteRaw("Optionen.ini", text);
  ASSERT_EQ(OpenSettingsFile("Optionen.ini"), 1);
  SelectSettingsGroup("Sound");
  EXPECT_EQ(ReadSettingInt("Musik", 5), 5);
  WriteSettingInt("Musik", 60);
  CloseSettingsFile();
  EXPECT_EQ(SettingsWriteFailed(), 0);
  EXPECT_EQ(ReadRaw("Optionen.ini"), text);

  // Just under the bound it is an ordinary file.
  text.resize(1024 * 1024 - 2);
  text += "\r\n";
  WriteRaw("Optionen.ini", text);
  OpenSettingsFile("Optionen.ini");
  SelectSettingsGroup("Sound");
  EXPECT_EQ(ReadSettingInt("Musik", 5), 40);
  CloseSettingsFile();
}

}  // namespace
