/*
 * Tests the highscore table through its public calls: keyed text scrambling, whole-file byte
 * masking, loading rows from a masked file, inserting a score with sorting and file replacement,
 * the qualification check, and the encoder and decoder. Loading, inserting and qualifying work on
 * one shared table that CreateHighscoreTable sets up and Highscores() reads, so each test creates
 * it before loading or inserting. Files are built from plain lines by the support helpers, and the
 * shared table is compared against what was written.
 */
#include "meta/highscore_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "meta/game_over.h"
#include "support/player_files.h"

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WriteBytes;
using meta_test::XorAll;

// Key for the line-end test; it is the same text as the key in the first ScrambleText test.
const std::string kKey = "Nachtfalk";

// Thin wrappers: MakeFile turns plain lines into the masked file bytes, and ReadFileLines turns
// such bytes back into plain lines.
std::string MakeFile(const std::vector<std::string>& plainLines) { return meta_test::MakeHighscoreFile(plainLines); }
std::vector<std::string> ReadFileLines(const std::string& masked) { return meta_test::HighscoreFileLines(masked); }

// Flattens rows in order into three lines each: score, name, play time. Eleven rows give the 33
// lines the file holds.
std::vector<std::string> TableLines(const std::vector<HighscoreEntry>& rows) {
  std::vector<std::string> lines;
  for (const HighscoreEntry& row : rows) {
    lines.push_back(std::to_string(row.score));
    lines.push_back(row.name);
    lines.push_back(row.playTime);
  }
  return lines;
}

// Scrambling the key with itself gives nine 0xFF bytes, and scrambling those bytes gives the key
// back. Applying the same key twice therefore restores the text.
TEST(ScrambleText, KeyedComplementAndItsInverse) {
  const std::string keyAsText = "Nachtfalk";
  EXPECT_EQ(ScrambleText(keyAsText, keyAsText), std::string(9, '\xFF'));
  EXPECT_EQ(ScrambleText(std::string(9, '\xFF'), keyAsText), keyAsText);

  struct Case {
    std::string text;
    std::string key;
  };
  const Case cases[] = {
      {"12345678901234567890", "Nachtfalk"},  // longer than the key: the key wraps
      {"-2147483648", "Nachtfalk"},
      {"j\xE4rg\xF6\xFC", "Nachtfalk"},
      {"x", "ab"},
  };
  // Each case must keep its length, change the text, and come back unchanged after a second pass
  // with the same key.
  for (const Case& c : cases) {
    const std::string once = ScrambleText(c.text, c.key);
    ASSERT_EQ(once.size(), c.text.size()) << c.text;
    EXPECT_NE(once, c.text);
    EXPECT_EQ(ScrambleText(once, c.key), c.text) << c.text;
  }
  // Empty text stays empty, and an empty key leaves the text as it was.
  EXPECT_EQ(ScrambleText("", "Nachtfalk"), "");
  EXPECT_EQ(ScrambleText("unchanged", ""), "unchanged");
}

// A prefix of 0 to 8 'a' characters shifts the alphabet against the key, so each character meets
// each key position. No result byte may be NUL, CR or LF, since those would break the file's
// lines. Every ASCII input must come out at 128 or above.
TEST(ScrambleText, TableCharactersNeverBecomeLineEnds) {
  std::string alphabet = "-0123456789abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC";
  for (size_t shift = 0; shift < kKey.size(); ++shift) {
    const std::string line = std::string(shift, 'a') + alphabet;
    const std::string scrambled = ScrambleText(line, kKey);
    for (size_t i = 0; i < scrambled.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(scrambled[i]);
      EXPECT_TRUE(c != 0 && c != '\r' && c != '\n') << "position " << i;
      if (static_cast<unsigned char>(line[i]) < 128) {
        EXPECT_GE(c, 128) << "position " << i;
      }
    }
  }
}

// Bytes are i * 7 cut to a char, so all byte values appear. One call returns 1 and XORs every byte
// with 0x6B; a second call restores the original. No replacement file may be left behind.
TEST(ScrambleFileInPlace, MasksEveryByteAndTwiceRestores) {
  TempFolder folder;
  const std::string path = folder.File("data.bin");
  std::string original;
  for (int i = 0; i < 5000; ++i) original.push_back(static_cast<char>(i * 7));
  WriteBytes(path, original);

  EXPECT_EQ(ScrambleFileInPlace(path), 1);
  EXPECT_EQ(ReadBytes(path), XorAll(original, 0x6B));
  EXPECT_EQ(ScrambleFileInPlace(path), 1);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_FALSE(test_support::ReplacementLeft(path));
}

// An empty file, a missing path and a folder each return 0, and none of them is created or
// altered.
TEST(ScrambleFileInPlace, EmptyMissingOrFolderGiveZeroAndStayAsTheyWere) {
  TempFolder folder;
  const std::string empty = folder.File("empty.bin");
  WriteBytes(empty, "");
  EXPECT_EQ(ScrambleFileInPlace(empty), 0);
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  const std::string missing = folder.File("missing.bin");
  EXPECT_EQ(ScrambleFileInPlace(missing), 0);
  EXPECT_FALSE(std::filesystem::exists(missing));

  EXPECT_EQ(ScrambleFileInPlace(folder.path()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

// The rows include a name with a non-ASCII byte and a negative score. Row 11, set beforehand, must
// survive because the file fills only rows 0 to 10.
TEST(LoadHighscoreTable, ReadsRowsAndLeavesTheFileAlone) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  std::vector<HighscoreEntry> rows;
  for (int i = 0; i < 11; ++i) rows.push_back({1000 - 10 * i, "name" + std::string(1, char('a' + i)), std::to_string(60000 + i)});
  rows[3].name = "m\xFCller";
  rows[10].score = -7;
  const std::string bytes = MakeFile(TableLines(rows));
  WriteBytes(path, bytes);

  CreateHighscoreTable();
  SetHighscoreRow(11, {42, "spare", "1"});
  LoadHighscoreTable(path);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Highscores()[i].score, rows[i].score) << i;
    EXPECT_EQ(Highscores()[i].name, rows[i].name) << i;
    EXPECT_EQ(Highscores()[i].playTime, rows[i].playTime) << i;
  }
  EXPECT_EQ(Highscores()[11].name, "spare");
  // Read in memory: the file on disk is never unmasked, not even for a moment.
  EXPECT_EQ(ReadBytes(path), bytes);
}

// A missing file clears rows 0 to 10 without creating the file. A short file fills rows as far as
// its lines reach and leaves the rest cleared. Lines past the 33rd are ignored.
TEST(LoadHighscoreTable, MissingShortAndLongFiles) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");

  CreateHighscoreTable();
  SetHighscoreRow(0, {5, "old", "1"});
  LoadHighscoreTable(path);  // missing
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Highscores()[i].score, 0);
    EXPECT_EQ(Highscores()[i].name, "");
    EXPECT_EQ(Highscores()[i].playTime, "");
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // Five lines: row 0 whole, row 1 score and name.
  WriteBytes(path, MakeFile({"300", "anna", "1000", "200", "bert"}));
  LoadHighscoreTable(path);
  EXPECT_EQ(Highscores()[0].score, 300);
  EXPECT_EQ(Highscores()[1].score, 200);
  EXPECT_EQ(Highscores()[1].name, "bert");
  EXPECT_EQ(Highscores()[1].playTime, "");
  EXPECT_EQ(Highscores()[2].score, 0);

  // Lines after the 33rd are ignored.
  std::vector<HighscoreEntry> rows(11, HighscoreEntry{10, "x", "1"});
  std::vector<std::string> lines = TableLines(rows);
  lines.insert(lines.end(), {"99999", "intruder", "5"});
  WriteBytes(path, MakeFile(lines));
  LoadHighscoreTable(path);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Highscores()[i].score, 10);
}

// Inserting into a table with no file returns 1. It writes the new row first, then ten rows of
// "0", "", "".
TEST(InsertHighscore, IntoMissingTableGivesNewRowAndTenEmptyRows) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  CreateHighscoreTable();
  EXPECT_EQ(InsertHighscore(path, "j\xE4ger", 1234, "65432"), 1);

  const std::string bytes = ReadBytes(path);
  std::vector<std::string> expected = {"1234", "j\xE4ger", "65432"};
  for (int i = 0; i < 10; ++i) expected.insert(expected.end(), {"0", "", ""});
  EXPECT_EQ(ReadFileLines(bytes), expected);
  // 33 CR LF line ends, nothing after the last.
  const std::string plain = XorAll(bytes, 0x6B);
  EXPECT_EQ(plain.substr(plain.size() - 2), "\r\n");
  EXPECT_FALSE(test_support::ReplacementLeft(path));
}

// Ties with 300 are ordered by the sort's own scheme, as the expected names record. The new row
// lands after the existing equal rows, and the old row 10 ("j", 200) is pushed down. Only eleven
// rows are written, so "k" is dropped from the file.
TEST(InsertHighscore, EqualScoresKeepTheSortsOrderAndTheLastRowDrops) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  const int scores[11] = {900, 800, 700, 600, 500, 400, 300, 300, 300, 200, 100};
  std::vector<HighscoreEntry> rows;
  for (int i = 0; i < 11; ++i) rows.push_back({scores[i], std::string(1, char('a' + i)), "1"});
  WriteBytes(path, MakeFile(TableLines(rows)));

  CreateHighscoreTable();
  ASSERT_EQ(InsertHighscore(path, "new", 300, "2"), 1);
  // The partition scheme reverses the three 300s already listed and puts the new one last.
  const std::vector<std::string> expectedNames = {"a", "b", "c", "d", "e", "f", "i", "h", "g", "new", "j"};
  std::vector<std::string> names;
  const std::vector<std::string> lines = ReadFileLines(ReadBytes(path));
  ASSERT_EQ(lines.size(), 33u);
  for (int i = 0; i < 11; ++i) names.push_back(lines[3 * i + 1]);
  EXPECT_EQ(names, expectedNames);
  // The dropped row stays in memory until the next load.
  EXPECT_EQ(Highscores()[11].name, "k");

  // All equal: an unstable order, fixed by the method.
  rows.clear();
  for (int i = 0; i < 11; ++i) rows.push_back({100, std::string(1, char('a' + i)), "1"});
  WriteBytes(path, MakeFile(TableLines(rows)));
  ASSERT_EQ(InsertHighscore(path, "new", 100, "2"), 1);
  names.clear();
  const std::vector<std::string> allEqual = ReadFileLines(ReadBytes(path));
  for (int i = 0; i < 11; ++i) names.push_back(allEqual[3 * i + 1]);
  EXPECT_EQ(names, (std::vector<std::string>{"h", "i", "g", "k", "new", "j", "b", "c", "a", "e", "f"}));
}

// A folder at the replacement path makes creating the replacement fail. The call must return 0 and
// leave the old bytes untouched, so the new table is never written over the old file directly.
TEST(InsertHighscore, AFailedWriteLeavesTheOldFileIntact) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  const std::string before = MakeFile(TableLines(std::vector<HighscoreEntry>(11, HighscoreEntry{50, "alt", "9"})));
  WriteBytes(path, before);
  // The replacement cannot be created: the old table must not have been emptied first.
  std::filesystem::create_directory(test_support::OwnReplacement(path));

  CreateHighscoreTable();
  EXPECT_EQ(InsertHighscore(path, "neu", 500, "1"), 0);
  EXPECT_EQ(ReadBytes(path), before);
}

// A stale path + ".new" from an earlier run must not block the insert. After success, the table
// holds the new row and no replacement remains.
TEST(InsertHighscore, ALeftoverFromAnInterruptedWriteIsReplaced) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  WriteBytes(path + ".new", "half a table from a run that was killed");
  CreateHighscoreTable();
  ASSERT_EQ(InsertHighscore(path, "anna", 10, "5"), 1);
  EXPECT_EQ(ReadFileLines(ReadBytes(path))[1], "anna");
  EXPECT_FALSE(test_support::ReplacementLeft(path));
}

// A score qualifies only when it is strictly greater than row 10's. With all rows at 0, 0 fails
// and 1 passes; with row 10 at 100, 100 fails and 101 passes.
TEST(ScoreQualifies, StrictlyAboveRowTen) {
  TempFolder folder;
  const std::string path = folder.File("Highscore.dat");
  CreateHighscoreTable();
  LoadHighscoreTable(path);  // missing: every row 0
  EXPECT_FALSE(ScoreQualifies(0));
  EXPECT_TRUE(ScoreQualifies(1));

  std::vector<HighscoreEntry> rows;
  for (int i = 0; i < 11; ++i) rows.push_back({1100 - 100 * i, "x", "1"});  // row 10: 100
  WriteBytes(path, MakeFile(TableLines(rows)));
  LoadHighscoreTable(path);
  EXPECT_FALSE(ScoreQualifies(100));
  EXPECT_TRUE(ScoreQualifies(101));
}

// The table has twelve rows, but encoding writes only the first eleven, byte for byte as MakeFile
// builds them. Decoding those bytes gives back the same eleven rows.
TEST(HighscoreFileFormat, EncodeAndDecodeAgreeWithTheHandMadeFile) {
  HighscoreTable table;
  for (int i = 0; i < 12; ++i) table[i] = {7 * i - 20, "r" + std::to_string(i), std::to_string(i)};
  const std::vector<HighscoreEntry> firstEleven(table.begin(), table.begin() + 11);
  const std::string bytes = EncodeHighscoreFile(table);
  EXPECT_EQ(bytes, MakeFile(TableLines(firstEleven)));
  const auto rows = DecodeHighscoreFile(bytes);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(rows[i].score, table[i].score);
    EXPECT_EQ(rows[i].name, table[i].name);
    EXPECT_EQ(rows[i].playTime, table[i].playTime);
  }
}

}  // namespace
