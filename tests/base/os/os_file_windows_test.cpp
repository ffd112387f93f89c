// The Windows file calls (base/os_file_windows.cpp), run under Wine: what only Windows has
// (device names, wide names, renames over open files) and the crash-safe write's steps.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files/player_file.h"
#include "base/files/settings_seed.h"
#include "base/os/file_system.h"
#include "base/os/game_folder.h"
#include "base/os/os_file.h"
#include "base/os/system_folders.h"
#include "support/temp_folder.h"

using test_support::TempFolderTest;

namespace fs = std::filesystem;

namespace {

using OsFileWindowsTest = TempFolderTest;

TEST_F(OsFileWindowsTest, DeviceNamesAreNoFiles) {
  // Each of these opens a device on Windows, in any folder: the game must take none of them for
  // its file (a read of CON would wait for the keyboard).
  for (const char* name : {"NUL", "CON", "Varnex Data\\NUL", "nul.dat", "COM1", "\\\\.\\pipe\\varnex-none"}) {
    EXPECT_EQ(os_file::Open(name, os_file::OpenMode::kReadExisting), -1) << name;
    EXPECT_EQ(FileSizeByName(name), -1) << name;
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(name, &bytes, 100)) << name;
  }
}

TEST_F(OsFileWindowsTest, Latin1NamesAreWideNamesOnDisk) {
  const std::string latin1 = "Gr\xF6\xDF" "e \xE4" ".dat";   // "Größe ä.dat"
  ASSERT_TRUE(ReplaceWholeFile(latin1, "bytes"));
  EXPECT_TRUE(fs::exists(fs::path(L"Gr\u00F6\u00DFe \u00E4.dat")));
  EXPECT_EQ(FileSizeByName(latin1), 5);
  const std::vector<std::string> names = FileNamesInFolder(".");
  EXPECT_EQ(std::count(names.begin(), names.end(), latin1), 1);
  // A name outside Latin-1 is no file of the game's and is not listed.
  test_support::WriteBytes(folder_ / L"\u0416.dat", "x");
  EXPECT_EQ(FileNamesInFolder(".").size(), names.size());
}

TEST_F(OsFileWindowsTest, CreateExclusiveRefusesEveryExistingName) {
  WriteRaw("taken.new", "old");
  fs::create_directory("folder.new");
  EXPECT_EQ(os_file::CreateExclusive("taken.new"), -1);
  EXPECT_EQ(os_file::CreateExclusive("folder.new"), -1);
  EXPECT_EQ(ReadRaw("taken.new"), "old");
  const int fd = os_file::CreateExclusive("fresh.new");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(os_file::Write(fd, "abc", 3), 3);
  EXPECT_TRUE(os_file::Sync(fd));
  os_file::Close(fd);
  EXPECT_EQ(ReadRaw("fresh.new"), "abc");
}

TEST_F(OsFileWindowsTest, ReplacementOverAFileOpenForReadingLeavesAWholeFileEitherWay) {
  // Linux renames over an open file; Windows (Wine, and NTFS without its POSIX renames) refuses
  // while another handle has the target open, even one that shares deletion as the game's own
  // opens do. Either way the file is whole: the new bytes when the commit says so, else the old
  // ones, and no replacement is left behind.
  WriteRaw("Highscore.dat", "old");
  const int reader = os_file::Open("Highscore.dat", os_file::OpenMode::kReadExisting);
  ASSERT_GE(reader, 0);
  WriteRaw("Highscore.dat.new", "stale leftover");
  const bool committed = ReplaceWholeFile("Highscore.dat", "new");
  char bytes[3] = {};
  EXPECT_EQ(os_file::Read(reader, bytes, 3), 3);
  EXPECT_EQ(std::string(bytes, 3), "old") << "the reader keeps the bytes it opened";
  os_file::Close(reader);
  EXPECT_EQ(ReadRaw("Highscore.dat"), committed ? "new" : "old");
  EXPECT_FALSE(test_support::ReplacementLeft("Highscore.dat"));
  EXPECT_FALSE(fs::exists("Highscore.dat.new"));
  // With the reader gone the replacement goes through.
  EXPECT_TRUE(ReplaceWholeFile("Highscore.dat", "newer"));
  EXPECT_EQ(ReadRaw("Highscore.dat"), "newer");
}

TEST_F(OsFileWindowsTest, SeekSizeAndTruncate) {
  const int fd = os_file::Open("f.dat", os_file::OpenMode::kCreate);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(os_file::Write(fd, "0123456789", 10), 10);
  EXPECT_EQ(os_file::Size(fd), 10);
  EXPECT_EQ(os_file::Seek(fd, 4, 0), 4);
  EXPECT_TRUE(os_file::Truncate(fd, 6));
  EXPECT_EQ(os_file::Seek(fd, 0, 1), 4);   // the position stays, as with ftruncate
  EXPECT_EQ(os_file::Size(fd), 6);
  EXPECT_EQ(os_file::Seek(fd, -2, 2), 4);
  char bytes[8] = {};
  EXPECT_EQ(os_file::Read(fd, bytes, 8), 2);
  EXPECT_EQ(std::string(bytes, 2), "45");
  os_file::Close(fd);
  EXPECT_EQ(os_file::Open("f.dat", os_file::OpenMode::kWriteExisting) >= 0, true);
  EXPECT_EQ(FileSizeByName("f.dat"), 0);   // emptied by opening for writing
  EXPECT_EQ(os_file::Open("missing.dat", os_file::OpenMode::kReadExisting), -1);
}

TEST_F(OsFileWindowsTest, FoldersTheSystemNames) {
  const std::string exe = system_folders::ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.find('\\'), std::string::npos) << exe;
  EXPECT_TRUE(fs::exists(fs::u8path(exe) / "test_base.exe")) << exe;
  const std::string player = system_folders::PlayerFolder();
  ASSERT_GE(player.size(), 7u);
  EXPECT_EQ(player.substr(player.size() - 7), "/Varnex");
  EXPECT_TRUE(fs::is_directory(fs::u8path(player.substr(0, player.size() - 7)))) << player;
  EXPECT_TRUE(system_folders::IsAbsolute(player));
  EXPECT_TRUE(system_folders::IsWritableFolder(folder_.generic_string()));
  EXPECT_FALSE(system_folders::IsWritableFolder((folder_ / "missing").generic_string()));
  // The probe leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(OsFileWindowsTest, InstalledCopySeedsAPlayerFolderGivenByTheSystem) {
  fs::create_directories("install/Varnex Data");
  WriteRaw("install/Varnex Data/Optionen.ini", "[Sound]\r\nMusik=40\r\n");
  // A player whose account name is outside ASCII: the system's folders reach the game in UTF-8.
  const std::u8string here = folder_.generic_u8string();
  const std::string base(here.begin(), here.end());
  const std::string user = base + "/J\xC3\xB6rg/AppData/Local/Varnex";
  fs::create_directories(fs::u8path(base + "/J\xC3\xB6rg/AppData/Local"));
  const game_folder::Layout layout =
      game_folder::DecideLayout(base + "/Program Files/Varnex", base + "/install", user);
  ASSERT_TRUE(layout.installed);
  ASSERT_TRUE(game_folder::Use(layout));
  ASSERT_TRUE(SeedDefaultSettings(layout));
  EXPECT_EQ(test_support::ReadBytes(fs::u8path(user + "/Optionen.ini")), "[Sound]\r\nMusik=40\r\n");
  EXPECT_TRUE(ReplaceWholeFile("Varnex Data\\Highscore.dat", "scores"));
  EXPECT_EQ(test_support::ReadBytes(fs::u8path(user + "/Highscore.dat")), "scores");
  game_folder::Reset();
}

TEST_F(OsFileWindowsTest, TwoCopiesCallsTheSystemAnswers) {
  // The folder lock: one holder at a time, across handles as across processes; the lock file
  // stays readable (Windows' byte-range locks bar reads of the bytes they cover).
  const int first = os_file::OpenLockFile(".varnex-lock");
  const int second = os_file::OpenLockFile(".varnex-lock");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(os_file::WaitForLock(first, 0));
  EXPECT_FALSE(os_file::WaitForLock(second, 20));
  EXPECT_FALSE(os_file::TryLock(second));
  EXPECT_EQ(ReadRaw(".varnex-lock"), "");
  os_file::Close(first);
  EXPECT_TRUE(os_file::TryLock(second));
  os_file::Close(second);
  // A folder under the lock's name is no lock file.
  fs::create_directory("folder-lock");
  EXPECT_EQ(os_file::OpenLockFile("folder-lock"), -1);

  WriteRaw("a.dat", "bytes");
  ASSERT_TRUE(os_file::Link("a.dat", "a.dat.old"));
  EXPECT_EQ(ReadRaw("a.dat.old"), "bytes");
  EXPECT_FALSE(os_file::Link("a.dat", "a.dat.old")) << "a link never replaces a name";
  EXPECT_TRUE(os_file::NameTaken("a.dat.old"));
  EXPECT_TRUE(os_file::NameTaken("folder-lock"));
  EXPECT_FALSE(os_file::NameTaken("missing.dat"));

  EXPECT_EQ(os_file::ProcessId(), static_cast<int64_t>(GetCurrentProcessId()));
  EXPECT_TRUE(os_file::ProcessRuns(os_file::ProcessId()));
  for (int64_t none : {int64_t{0}, int64_t{-5}, int64_t{1} << 40}) EXPECT_FALSE(os_file::ProcessRuns(none)) << none;
  // A process that has ended: its number no longer runs (while its handle keeps it unused).
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  std::wstring command = L"cmd.exe /c exit 3";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &start, &child));
  WaitForSingleObject(child.hProcess, 30000);
  EXPECT_FALSE(os_file::ProcessRuns(static_cast<int64_t>(child.dwProcessId)));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  EXPECT_GT(os_file::FreeBytesBeside("a.dat"), 0);
}

}  // namespace
