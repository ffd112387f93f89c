/*
 * Drives numbered file objects: a caller picks a number such as 0 to 3, or passes -1 and gets back
 * a working handle, then reads and writes bytes, little-endian 32-bit integers and CR LF text
 * lines through it. Reads and writes share a buffer, so the cases check that pending bytes land at
 * the logical position, that large transfers skip the buffer without reordering bytes, and that
 * reusing a number closes the old file with its pending bytes. Missing files, folders and unknown
 * or closed handles answer zero or an empty line.
 */
#include "base/files/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

using test_support::TempFolderTest;

using namespace std::string_literals;

using FileTest = TempFolderTest;

TEST_F(FileTest, LinesEndAtCrLfCrLfOrZero) {
  // "\n\r" counts as two line ends, giving an empty line after "four"; "\r\n" is one; "\r\r\n"
  // gives "six" and then an empty line.
  WriteRaw("lines.txt", "one\r\ntwo\nthree\rfour\n\rfive\0six\r\r\nlast"s);
  ASSERT_NE(OpenFileForReading(3, "lines.txt"), 0);
  std::vector<std::string> lines;
  // Ten reads for nine lines: the read past the end answers an empty string.
  for (int i = 0; i < 10; ++i) lines.push_back(ReadTextLine(3));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "five", "six", "",
                                              "last", ""}));
  CloseFileObject(3);
}

TEST_F(FileTest, CrGivenBackAcrossABufferBoundary) {
  // The CR is the last byte of the first 4,096-byte block; the byte after it comes from the
  // next block and must still be given back.
  std::string bytes(4095, 'a');
  // 4095 bytes plus the CR put the CR at offset 4095, the last byte of the first block.
  bytes += "\rXY\r";
  WriteRaw("edge.txt", bytes);
  int f = OpenFileForReading(-1, "edge.txt");
  ASSERT_NE(f, 0);
  EXPECT_EQ(ReadTextLine(f), std::string(4095, 'a'));
  EXPECT_EQ(ReadTextLine(f), "XY");
  // The final CR ends "XY" with nothing after it, and the read at the end of the file answers
  // empty.
  EXPECT_EQ(ReadTextLine(f), "");
  CloseFileObject(f);
}

TEST_F(FileTest, WriteAfterPartialReadGoesToTheLogicalPosition) {
  WriteRaw("data.bin", std::string(6000, 'x'));
  ASSERT_NE(OpenFileObject(0, "data.bin"), 0);
  char head[10];
  // Reading 10 bytes fills the buffer, but the write that follows still goes to offset 10.
  EXPECT_EQ(ReadBytes(0, head, 10), 10);
  EXPECT_EQ(WriteBytes(0, "HELLO", 5), 5);
  // Offsets 15 to 18 hold four 'x' bytes read little-endian, so the integer write lands at offset
  // 19.
  EXPECT_EQ(ReadInt32(0), 0x78787878);     // reading on flushes and continues after HELLO
  EXPECT_EQ(WriteInt32(0, 1), 4);
  // Both writes overwrite inside the file, so its length stays 6000.
  EXPECT_EQ(FileObjectLength(0), 6000);
  CloseFileObject(0);
  std::string expected(6000, 'x');
  expected.replace(10, 5, "HELLO");
  expected.replace(19, 4, "\x01\x00\x00\x00"s);
  EXPECT_EQ(ReadRaw("data.bin"), expected);
}

TEST_F(FileTest, IntegersAndLinesAreWrittenLittleEndianWithCrLf) {
  std::filesystem::create_directory("Sub");
  ASSERT_NE(CreateFileObject(1, "Sub\\out.bin"), 0);   // backslash names reach the system
  EXPECT_EQ(WriteInt32(1, 1), 4);
  EXPECT_EQ(WriteInt32(1, -2), 4);
  // The count includes the CR LF: an empty line writes 2 bytes and "abc" writes 5, so 4 + 4 + 2 +
  // 5 = 15.
  EXPECT_EQ(WriteTextLine(1, ""), 2);
  EXPECT_EQ(WriteTextLine(1, "abc"), 5);
  EXPECT_EQ(FileObjectLength(1), 15);     // pending bytes included
  // Seek answers the new position; offset 4 skips the first integer.
  EXPECT_EQ(SeekFileObject(1, 4), 4u);
  EXPECT_EQ(ReadInt32(1), -2);
  EXPECT_EQ(ReadTextLine(1), "");
  EXPECT_EQ(ReadTextLine(1), "abc");
  // At the end of the file the read answers 0, the same as a stored zero.
  EXPECT_EQ(ReadInt32(1), 0);             // end of file
  CloseFileObject(1);
  EXPECT_EQ(ReadRaw("Sub/out.bin"), "\x01\x00\x00\x00\xfe\xff\xff\xff\r\nabc\r\n"s);
}

TEST_F(FileTest, ShortIntegerAtTheEndKeepsHighBytesZero) {
  WriteRaw("short.bin", "\x34\x12"s);
  ASSERT_NE(OpenFileForReading(0, "short.bin"), 0);
  // Only two bytes are left: 0x34 and 0x12 read little-endian give 0x1234, and the missing upper
  // bytes stay zero.
  EXPECT_EQ(ReadInt32(0), 0x1234);
  CloseFileObject(0);
}

TEST_F(FileTest, LargeTransfersBypassTheBufferInOrder) {
  std::string big(10000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_NE(CreateFileObject(0, "big.bin"), 0);
  EXPECT_EQ(WriteBytes(0, "ab", 2), 2);           // buffered
  EXPECT_EQ(WriteBytes(0, big.data(), 10000), 10000);   // direct, after the pending "ab"
  EXPECT_EQ(WriteBytes(0, "cd", 2), 2);
  // A null source or a zero length writes nothing and answers 0.
  EXPECT_EQ(WriteBytes(0, nullptr, 5), 0);
  EXPECT_EQ(WriteBytes(0, "zz", 0), 0);
  EXPECT_EQ(SeekFileObject(0, 0), 0u);
  std::string back(10004, '?');
  EXPECT_EQ(ReadBytes(0, back.data(), 1), 1);     // fills the buffer
  // The first byte was read through the buffer; the remaining 10003 come first from the buffer,
  // then straight from the file.
  EXPECT_EQ(ReadBytes(0, back.data() + 1, 10003), 10003);   // rest of buffer, then direct
  EXPECT_EQ(back, "ab" + big + "cd");
  EXPECT_EQ(ReadBytes(0, back.data(), 10), 0);
  CloseFileObject(0);
}

TEST_F(FileTest, ReusedNumberClosesTheOldFileWithItsPendingBytes) {
  ASSERT_NE(CreateFileObject(2, "first.txt"), 0);
  WriteTextLine(2, "kept");
  // Creating under number 2 again flushes "kept" to the first file before opening the second.
  ASSERT_NE(CreateFileObject(2, "second.txt"), 0);
  EXPECT_EQ(ReadRaw("first.txt"), "kept\r\n");
  WriteTextLine(2, "also");
  // Closing all objects flushes the pending "also" line.
  CloseAllFileObjects();
  EXPECT_EQ(ReadRaw("second.txt"), "also\r\n");
}

TEST_F(FileTest, MissingFilesAndObjectsAnswerZero) {
  EXPECT_EQ(OpenFileForReading(0, "missing.txt"), 0);
  EXPECT_EQ(OpenFileForReading(-1, "missing.txt"), 0);
  EXPECT_EQ(OpenFileObject(0, "no\\such\\folder\\x.txt"), 0);
  // Number 0 holds no file after these failed opens, so every call on it below answers zero or
  // empty.
  EXPECT_EQ(OpenFileForReading(0, "."), 0);        // folders are not files
  EXPECT_EQ(ReadTextLine(0), "");
  EXPECT_EQ(ReadInt32(0), 0);
  EXPECT_EQ(WriteInt32(0, 5), 0);
  EXPECT_EQ(FileObjectLength(0), 0);
  EXPECT_EQ(SeekFileObject(0, 0), 0u);
  CloseFileObject(-1);
  CloseFileObject(12345678);
  // OpenFileObject creates a missing file; -1 answers a handle that works.
  int f = OpenFileObject(-1, "made.txt");
  ASSERT_NE(f, 0);
  EXPECT_NE(f, -1);
  EXPECT_EQ(WriteTextLine(f, "x"), 3);
  CloseFileObject(f);
  // A closed handle writes nothing and answers 0.
  EXPECT_EQ(WriteTextLine(f, "y"), 0);
  EXPECT_EQ(ReadRaw("made.txt"), "x\r\n");
}

TEST_F(FileTest, CreateEmptiesAnExistingFile) {
  WriteRaw("old.txt", "previous content");
  ASSERT_NE(CreateFileObject(0, "old.txt"), 0);
  EXPECT_EQ(FileObjectLength(0), 0);
  CloseFileObject(0);
  EXPECT_EQ(ReadRaw("old.txt"), "");
}
