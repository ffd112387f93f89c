// The player's folders: the replay folder made and listed, and a replay's private sandbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files/player_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using PlayerFolderTest = test_support::TempFolderTest;

TEST_F(PlayerFolderTest, FolderIsMadeOnceAndListsItsFilesOnly) {
  fs::create_directory("Varnex Data");
  EXPECT_TRUE(CreateFolderByName("Varnex Data\\Replays"));
  EXPECT_TRUE(CreateFolderByName("Varnex Data\\Replays")) << "an existing folder is no failure";
  WriteRaw("Varnex Data/Replays/1.vxr", "a");
  WriteRaw("Varnex Data/Replays/2.vxr", "b");
  fs::create_directory("Varnex Data/Replays/inner");
  std::vector<std::string> names = FileNamesInFolder("Varnex Data\\Replays");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.vxr", "2.vxr"}));
  // A file in the folder's place, or a folder two levels down, cannot be had.
  WriteRaw("Varnex Data/taken", "x");
  EXPECT_FALSE(CreateFolderByName("Varnex Data\\taken"));
  EXPECT_FALSE(CreateFolderByName("Varnex Data\\missing\\Replays"));
  EXPECT_TRUE(FileNamesInFolder("Varnex Data\\missing").empty());
}

TEST_F(PlayerFolderTest, PrivateTempFoldersAreNewEmptyAndTheUsersAlone) {
  const std::string first = CreatePrivateTempFolder("varnex-test-");
  const std::string second = CreatePrivateTempFolder("varnex-test-");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_TRUE(fs::is_empty(first));
#ifndef _WIN32
  // Made private in the same step that makes it (Windows: the temporary folder's own access list).
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
  fs::remove(first);
  fs::remove(second);
}

}  // namespace
