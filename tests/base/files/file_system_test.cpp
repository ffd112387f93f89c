/*
 * Checks the by-name file helpers inside a temporary folder: size lookups that answer -1 for a
 * missing file and -2 for a folder, copy, delete, attribute and replace calls that answer nonzero
 * on success and zero on failure, a file CRC-32 checked against zlib, and private temporary
 * folders. Backslash and slash names reach the same file.
 */
#include "base/files/file_system.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

using test_support::TempFolderTest;

using FileSystemTest = TempFolderTest;

TEST_F(FileSystemTest, SizeByName) {
  std::filesystem::create_directory("Varnex Data");
  WriteRaw("Varnex Data/Five.dat", "12345");
  WriteRaw("empty.dat", "");
  struct Case { const char* name; int64_t size; };
  // A folder answers -2 however it is named, bare, with one or two trailing backslashes, or as
  // "."; an empty name answers -1 like a missing file.
  const Case cases[] = {
      {"Varnex Data\\Five.dat", 5},
      {"Varnex Data/Five.dat", 5},
      {"empty.dat", 0},
      {"missing.dat", -1},
      {"", -1},
      {"Varnex Data", -2},
      {"Varnex Data\\", -2},
      {"Varnex Data\\\\", -2},
      {".", -2},
      {"C:", -1},       // no drive letters on this platform
      {"C:\\", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FileSizeByName(c.name), c.size) << c.name;
}

TEST_F(FileSystemTest, CopyDeleteAndAttributes) {
  WriteRaw("a.txt", "alpha");
  WriteRaw("b.txt", "something longer");
  // The longer target is replaced outright, not overwritten at its start: "b.txt" reads back as
  // "alpha" with none of its old tail.
  EXPECT_NE(CopyFileByName("a.txt", "b.txt"), 0);   // overwrites
  EXPECT_EQ(ReadRaw("b.txt"), "alpha");
  EXPECT_EQ(CopyFileByName("missing.txt", "c.txt"), 0);
  EXPECT_EQ(CopyFileByName("", "c.txt"), 0);
  EXPECT_EQ(CopyFileByName("a.txt", ""), 0);
  EXPECT_NE(SetFileAttributesByName("a.txt", kFileAttributeHidden), 0);
  EXPECT_EQ(ReadRaw("a.txt"), "alpha");
  EXPECT_EQ(SetFileAttributesByName("missing.txt", kFileAttributeHidden), 0);
  EXPECT_EQ(SetFileAttributesByName("", 0), 0);
  EXPECT_NE(DeleteFileByName("a.txt"), 0);
  EXPECT_EQ(FileSizeByName("a.txt"), -1);
  EXPECT_EQ(DeleteFileByName("a.txt"), 0);
  EXPECT_EQ(DeleteFileByName(""), 0);
  std::filesystem::create_directory("folder");
  // Delete refuses a folder and answers zero.
  EXPECT_EQ(DeleteFileByName("folder"), 0);
}

TEST_F(FileSystemTest, Crc32MatchesZlibAcrossBlocks) {
  WriteRaw("empty.bin", "");
  // An empty file, a missing one and an empty name all give 0, so a zero result alone cannot tell
  // them apart.
  EXPECT_EQ(FileCRC32("empty.bin"), 0u);
  EXPECT_EQ(FileCRC32("missing.bin"), 0u);
  EXPECT_EQ(FileCRC32(""), 0u);
  WriteRaw("check.txt", "123456789");
  EXPECT_EQ(FileCRC32("check.txt"), 0xCBF43926u);   // the standard check value
  // One length is exactly 4096 bytes, the other 17 bytes past 8192, so a run ending on a 4096
  // boundary and one ending partway past it are both compared.
  for (size_t size : {size_t{4096}, size_t{8192 + 17}}) {
    std::string bytes(size, '\0');
    // 31 is odd, so i * 31 + 7 taken mod 256 steps through every byte value; the data is neither
    // uniform nor all zero.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    WriteRaw("block.bin", bytes);
    // zlib's crc32 started from 0 is the reference value for the same bytes.
    uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size));
    EXPECT_EQ(FileCRC32("block.bin"), static_cast<uint32_t>(expected)) << size;
  }
}

TEST_F(FileSystemTest, ReplaceRenamesOverTheTarget) {
  std::filesystem::create_directory("Varnex Data");
  WriteRaw("Varnex Data/Highscore.dat", "old");
  WriteRaw("Varnex Data/Highscore.dat.new", "new");
  EXPECT_NE(ReplaceFileByName("Varnex Data\\Highscore.dat.new", "Varnex Data\\Highscore.dat"), 0);
  EXPECT_EQ(ReadRaw("Varnex Data/Highscore.dat"), "new");
  // A successful replace leaves nothing under the source name.
  EXPECT_EQ(FileSizeByName("Varnex Data\\Highscore.dat.new"), -1);
  EXPECT_EQ(ReplaceFileByName("missing", "Varnex Data\\Highscore.dat"), 0);
  // A failed replace leaves the target's content as it was.
  EXPECT_EQ(ReadRaw("Varnex Data/Highscore.dat"), "new");
  WriteRaw("fresh.new", "x");
  EXPECT_NE(ReplaceFileByName("fresh.new", "fresh.dat"), 0);   // no target yet
  EXPECT_EQ(ReadRaw("fresh.dat"), "x");
}

TEST_F(FileSystemTest, PrivateTempFoldersAreNewEmptyAndTheUsersAlone) {
  namespace fs = std::filesystem;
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
