// The one bounded read under every whole-file read: a file that fits exactly, one byte too
// many, a start and an end of a file, and names that are no files.
#include "base/os/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/os/os_file.h"
#include "support/temp_folder.h"

namespace {

using WholeFileTest = test_support::TempFolderTest;

// Bytes that differ at every position, so a read from the wrong place shows.
std::string Counting(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST_F(WholeFileTest, WholeFileFitsItsBoundOrIsNotRead) {
  // Sizes around the first read (the file's size plus one) and the blocks that follow it.
  struct Case { size_t size; size_t maxBytes; bool read; };
  const Case cases[] = {
      {0, 0, true},          {0, 10, true},         {1, 0, false},
      {10, 10, true},        {11, 10, false},       {10, 9, false},
      {65536, 65536, true},  {65537, 65536, false}, {200000, 1000000, true},
      {200001, 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + ", bound " + std::to_string(c.maxBytes));
    const std::string bytes = Counting(c.size);
    WriteRaw("file.dat", bytes);
    std::string got = "left from before";
    EXPECT_EQ(ReadWholeFile("file.dat", &got, c.maxBytes), c.read);
    EXPECT_EQ(got, c.read ? bytes : std::string());
  }
}

TEST_F(WholeFileTest, NamesThatAreNoFilesReadAsMissing) {
  std::filesystem::create_directory("Varnex Data");
  WriteRaw("Varnex Data/a.dat", "abc");
  std::string got;
  EXPECT_TRUE(ReadWholeFile("Varnex Data\\a.dat", &got, 10));   // the game's backslash names
  EXPECT_EQ(got, "abc");
  for (const char* name : {"missing.dat", "", "Varnex Data"}) {
    got = "x";
    EXPECT_FALSE(ReadWholeFile(name, &got, 10)) << name;
    EXPECT_TRUE(got.empty()) << name;
    EXPECT_FALSE(ReadFileStart(name, &got, 10)) << name;
    EXPECT_FALSE(ReadFileEnd(name, &got, 1)) << name;
  }
}

TEST_F(WholeFileTest, StartAndEndOfAFile) {
  const std::string bytes = Counting(100000);
  WriteRaw("file.dat", bytes);
  std::string got;
  ASSERT_TRUE(ReadFileStart("file.dat", &got, 70000));
  EXPECT_EQ(got, bytes.substr(0, 70000));
  ASSERT_TRUE(ReadFileStart("file.dat", &got, 1000000));   // shorter than the bound: all of it
  EXPECT_EQ(got, bytes);
  ASSERT_TRUE(ReadFileEnd("file.dat", &got, 4));
  EXPECT_EQ(got, bytes.substr(100000 - 4));
  ASSERT_TRUE(ReadFileEnd("file.dat", &got, 100000));
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(ReadFileEnd("file.dat", &got, 100001));
  EXPECT_TRUE(got.empty());
  WriteRaw("empty.dat", "");
  EXPECT_TRUE(ReadFileEnd("empty.dat", &got, 0));
  EXPECT_FALSE(ReadFileEnd("empty.dat", &got, 4));
}

TEST_F(WholeFileTest, OpenFileIsReadWholeFromItsStartWhereverItWasLeft) {
  WriteRaw("Optionen.ini", "[Sound]\r\nMusik = 40\r\n");
  const int fd = os_file::Open("Optionen.ini", os_file::OpenMode::kReadWriteExisting);
  ASSERT_GE(fd, 0);
  char first[3];
  ASSERT_EQ(os_file::Read(fd, first, 3), 3);
  std::string got;
  EXPECT_TRUE(ReadWholeOpenFile(fd, &got, 100));
  EXPECT_EQ(got, "[Sound]\r\nMusik = 40\r\n");
  EXPECT_FALSE(ReadWholeOpenFile(fd, &got, 10));
  EXPECT_TRUE(got.empty());
  os_file::Close(fd);
  EXPECT_FALSE(ReadWholeOpenFile(-1, &got, 100));
}

TEST_F(WholeFileTest, PathFromTheCommandLineIsReadAsTheSystemNamesIt) {
  // A relative path is the working folder's (here the test's folder), not the game's.
  std::filesystem::create_directories("sub dir");
  WriteRaw("sub dir/a.vxr", "VXR1 bytes");
  std::string got;
  EXPECT_TRUE(ReadWholeFileAtPath("sub dir/a.vxr", &got, 100));
  EXPECT_EQ(got, "VXR1 bytes");
  EXPECT_TRUE(ReadWholeFileAtPath((std::filesystem::current_path() / "sub dir" / "a.vxr").string(), &got, 10));
  EXPECT_FALSE(ReadWholeFileAtPath("sub dir/a.vxr", &got, 9)) << "over its bound";
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(ReadWholeFileAtPath("sub dir", &got, 100)) << "a folder";
  EXPECT_FALSE(ReadWholeFileAtPath("sub dir/missing.vxr", &got, 100));
  EXPECT_FALSE(ReadWholeFileAtPath("", &got, 100));
}

#if defined(__linux__)
TEST_F(WholeFileTest, FileWhoseSizeSaysNothingIsStillReadToItsEnd) {
  // Linux's process files are regular files of size 0 whose reads give their text: the size
  // only sizes the first read, the reads say where the file ends.
  std::string got;
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", &got, 1 << 20));
  EXPECT_NE(got.find("Name:"), std::string::npos);
  EXPECT_GT(got.size(), 100u);
  EXPECT_FALSE(ReadWholeFile("/proc/self/status", &got, 10)) << "over its bound once read";
}
#endif

}  // namespace
