/*
 * Tests the name-based file helpers. Names take "\" or "/" separators, and a size of -1 means
 * missing while -2 means a folder. Copy, delete and attribute calls answer nonzero on success and
 * 0 on failure. FileCRC32 gives 0 for an empty or missing file and otherwise matches zlib's crc32.
 */
#include "base/os/file_system.h"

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
  // Trailing and doubled backslashes still name the folder, and drive-letter names count as
  // missing.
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

TEST_F(FileSystemTest, CopyDeleteAndAttributesAnswers) {
  WriteRaw("a.txt", "alpha");
  WriteRaw("b.txt", "something longer");
  // The copy makes the longer b.txt exactly "alpha", so the target is truncated, not just written
  // over in place.
  EXPECT_NE(CopyFileByName("a.txt", "b.txt"), 0);   // overwrites
  EXPECT_EQ(ReadRaw("b.txt"), "alpha");
  EXPECT_EQ(CopyFileByName("missing.txt", "c.txt"), 0);
  EXPECT_EQ(CopyFileByName("", "c.txt"), 0);
  EXPECT_EQ(CopyFileByName("a.txt", ""), 0);
  // The attributes change nothing here; the answer still tells an existing name from an absent one.
  EXPECT_NE(SetFileAttributesByName("a.txt", kFileAttributeHidden), 0);
  EXPECT_EQ(SetFileAttributesByName("missing.txt", kFileAttributeHidden), 0);
  EXPECT_EQ(SetFileAttributesByName("", 0), 0);
  EXPECT_NE(DeleteFileByName("a.txt"), 0);
  EXPECT_EQ(FileSizeByName("a.txt"), -1);
  EXPECT_EQ(DeleteFileByName("a.txt"), 0);
  EXPECT_EQ(DeleteFileByName(""), 0);
  std::filesystem::create_directory("folder");
  // A folder is not deleted by DeleteFileByName, which answers 0.
  EXPECT_EQ(DeleteFileByName("folder"), 0);
}

TEST_F(FileSystemTest, Crc32MatchesZlibAcrossBlocks) {
  WriteRaw("empty.bin", "");
  EXPECT_EQ(FileCRC32("empty.bin"), 0u);
  EXPECT_EQ(FileCRC32("missing.bin"), 0u);
  EXPECT_EQ(FileCRC32(""), 0u);
  WriteRaw("check.txt", "123456789");
  EXPECT_EQ(FileCRC32("check.txt"), 0xCBF43926u);   // the standard check value
  // The sizes, 4096 and 8209 (8192 + 17), are chosen around multiples of 4096, and each result is
  // compared with zlib's crc32 over the same bytes.
  for (size_t size : {size_t{4096}, size_t{8192 + 17}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    WriteRaw("block.bin", bytes);
    uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size));
    EXPECT_EQ(FileCRC32("block.bin"), static_cast<uint32_t>(expected)) << size;
  }
}
