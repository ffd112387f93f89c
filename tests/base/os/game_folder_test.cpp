#include "base/os/game_folder.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "base/files/file.h"
#include "base/os/file_system.h"
#include "base/files/settings_seed.h"
#include "support/temp_folder.h"

using test_support::TempFolderTest;

namespace fs = std::filesystem;

namespace {

// A temporary folder with an install (read-only data and default settings), a portable game
// folder and room for a user folder.
class GameFolderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    fs::create_directories("install/Varnex Data");
    WriteRaw("install/Varnex Data/Optionen.ini", "[Sound]\r\nMusik=40\r\n");
    WriteRaw("install/Varnex Data/Universe0.png", "backdrop");
    WriteRaw("install/VarnexIcon.png", "icon");
    fs::create_directories("portable/Varnex Data");
    install_ = (folder_ / "install").string();
    user_ = (folder_ / "home/.local/share/varnex").string();
  }
  void TearDown() override {
    game_folder::Reset();
    TempFolderTest::TearDown();
  }

  game_folder::Layout Installed() const { return game_folder::DecideLayout("elsewhere", install_, user_); }

  std::string install_;
  std::string user_;
};

TEST_F(GameFolderTest, PortableWhenTheDataFolderIsBesideOrNothingIsInstalled) {
  fs::create_directory("elsewhere");
  struct Case { const char* gameDir; bool withInstall; bool installed; };
  const Case cases[] = {
      {"portable", true, false},    // a writable data folder beside the game wins
      {"elsewhere", true, true},    // nothing beside it: the install's data, the user's folder
      {"elsewhere", false, false},  // nothing installed either: as a bare folder always was
      {"missing", true, true},
  };
  for (const Case& c : cases) {
    const game_folder::Layout layout =
        game_folder::DecideLayout(c.gameDir, c.withInstall ? install_ : "", user_);
    EXPECT_EQ(layout.installed, c.installed) << c.gameDir;
    EXPECT_EQ(layout.gameDir, c.gameDir);
  }
  // The runner's game folder is the working folder ("").
  fs::current_path("portable");
  EXPECT_FALSE(game_folder::DecideLayout("", install_, user_).installed);
}

TEST_F(GameFolderTest, ReadOnlyDataFolderBesideTheGameIsAnInstall) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows decides by access lists; os_file_windows_test probes a writable folder";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
#endif
  fs::create_directories("readonly/Varnex Data");
  fs::permissions("readonly/Varnex Data", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_TRUE(game_folder::DecideLayout("readonly", install_, user_).installed);
  fs::permissions("readonly/Varnex Data", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(GameFolderTest, UserFolderFollowsXdgRules) {
  struct Case { const char* xdg; const char* home; std::string expected; };
  const Case cases[] = {
      {"/data", "/home/p", "/data/varnex"},
      {"/data/", "/home/p", "/data/varnex"},
      {"relative/data", "/home/p", "/home/p/.local/share/varnex"},   // relative: ignored
      {"", "/home/p", "/home/p/.local/share/varnex"},
      {nullptr, "/home/p", "/home/p/.local/share/varnex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game_folder::UserFolder(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
#if !defined(_WIN32)
  // Without HOME the account's home folder is used (a Linux account's).
  EXPECT_FALSE(game_folder::UserFolder(nullptr, nullptr).empty());
#endif
}

TEST_F(GameFolderTest, PortableNamesLieInTheGameFolder) {
  const game_folder::Layout layout = game_folder::DecideLayout("portable", install_, user_);
  ASSERT_TRUE(game_folder::Use(layout));
  WriteRaw("portable/VarnexIcon.png", "icon");
  EXPECT_NE(CopyFileByName("VarnexIcon.png", "Varnex Data\\VarnexIcon.png"), 0);
  EXPECT_EQ(ReadRaw("portable/Varnex Data/VarnexIcon.png"), "icon");
  EXPECT_EQ(game_folder::Locate("/abs/name"), "/abs/name");
  EXPECT_EQ(game_folder::Locate("Varnex Data/Save.dat"), "portable/Varnex Data/Save.dat");
  EXPECT_FALSE(fs::exists(user_));   // a portable copy never makes the user folder
}

TEST_F(GameFolderTest, InstalledCopySeedsTheUserFolderOnce) {
  ASSERT_TRUE(game_folder::Use(Installed()));
  ASSERT_TRUE(SeedDefaultSettings(Installed()));
  EXPECT_EQ(ReadRaw(user_ + "/Optionen.ini"), "[Sound]\r\nMusik=40\r\n");
  // The player's own settings survive the next start.
  WriteRaw(user_ + "/Optionen.ini", "[Sound]\r\nMusik = 12\r\n");
  ASSERT_TRUE(game_folder::Use(Installed()));
  ASSERT_TRUE(SeedDefaultSettings(Installed()));
  EXPECT_EQ(ReadRaw(user_ + "/Optionen.ini"), "[Sound]\r\nMusik = 12\r\n");
  // A user folder that cannot be made is reported; the game then runs without its files.
  WriteRaw("blocked", "");
  EXPECT_FALSE(game_folder::Use(game_folder::DecideLayout("elsewhere", install_, (folder_ / "blocked/varnex").string())));
}

TEST_F(GameFolderTest, InstalledCopysUserFolderIsPrivate) {
#if defined(_WIN32)
  GTEST_SKIP() << "Linux permission bits; on Windows the new folder inherits the access list of %LOCALAPPDATA%";
#endif
  ASSERT_TRUE(game_folder::Use(Installed()));
  EXPECT_EQ(fs::status(folder_ / "home/.local").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(GameFolderTest, InstalledCopyReplacesSettingsAKilledFirstStartDamaged) {
  struct Case { const char* what; std::string mine; bool replaced; };
  const Case cases[] = {
      {"empty", "", true},
      {"cut inside the defaults", "[Sound]\r\nMus", true},
      {"zero bytes", std::string(12, '\0'), true},
      {"no setting at all", "[Sound]\r\n", true},
      {"the player's own, shorter than the defaults", "[Sound]\r\nMusik=9\r\n", false},
      {"the player's own, other keys", "[Karten]\r\nAnzahl = 3\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(user_);
    WriteRaw(user_ + "/Optionen.ini", c.mine);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game_folder::Use(Installed()));
    ASSERT_TRUE(SeedDefaultSettings(Installed()));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadRaw(user_ + "/Optionen.ini"), c.replaced ? "[Sound]\r\nMusik=40\r\n" : c.mine);
    EXPECT_EQ(told.find("Voreinstellungen") != std::string::npos, c.replaced) << told;
    EXPECT_FALSE(test_support::ReplacementLeft(user_ + "/Optionen.ini"));
    game_folder::Reset();
  }
}

TEST_F(GameFolderTest, InstalledCopyWritesOnlyToTheUserFolder) {
  ASSERT_TRUE(game_folder::Use(Installed()));
  // Read-only files come from the install, the icon from beside the install's data folder.
  EXPECT_EQ(FileSizeByName("Varnex Data\\Universe0.png"), 8);
  EXPECT_EQ(FileSizeByName("Varnex Data"), -2);
  // A new file lands in the user folder, the install stays as it was.
  const int file = CreateFileObject(-1, "Varnex Data\\Highscore.dat");
  ASSERT_NE(file, 0);
  WriteTextLine(file, "row");
  CloseFileObject(file);
  EXPECT_TRUE(fs::exists(user_ + "/Highscore.dat"));
  EXPECT_NE(CopyFileByName("VarnexIcon.png", "Varnex Data\\VarnexIcon.png"), 0);
  EXPECT_EQ(ReadRaw(user_ + "/VarnexIcon.png"), "icon");
  EXPECT_EQ(ReadRaw(install_ + "/VarnexIcon.png"), "icon");   // not the copy that carries a CRC
  EXPECT_FALSE(fs::exists(install_ + "/Varnex Data/Highscore.dat"));
  EXPECT_NE(DeleteFileByName("Varnex Data\\Highscore.dat"), 0);
  EXPECT_FALSE(fs::exists(user_ + "/Highscore.dat"));
  // A file of the player's own shadows the install's.
  WriteRaw(user_ + "/Universe0.png", "mine");
  EXPECT_EQ(FileSizeByName("Varnex Data\\Universe0.png"), 4);
}

TEST_F(GameFolderTest, InstalledCopyWithoutHomeReachesNoPlayerFile) {
  EXPECT_FALSE(game_folder::Use(game_folder::DecideLayout("elsewhere", install_, "")));
  EXPECT_EQ(CreateFileObject(-1, "Varnex Data\\Highscore.dat"), 0);
  EXPECT_EQ(FileSizeByName("Varnex Data\\Universe0.png"), 8);
}

}  // namespace
