// The replay folder's names: numbers and scores read back from every kind of name, earlier
// versions' names older than numbered ones, and the choice of recordings to remove.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/replay/recording_names.h"

namespace {

// Each case is a name and the kind, number and score it should parse to. Names from earlier
// versions carry a time instead of a number and read back number 0.
TEST(RecordingNames, ReadBackWhatTheyHold) {
  struct Case {
    std::string name;
    RecordingName::Kind kind;
    uint64_t number;
    int32_t score;
  };
  // The last three cases are rejected as kOther: a row that is not digits, a score too large for
  // int32_t, and a trailing ".new".
  const std::vector<Case> cases = {
      {GameFileName(42, "2026-12-13_11-45-00"), RecordingName::kGame, 42, 0},
      {HighscoreFileName(6, 43, "2026-12-13_11-45-00", 4321), RecordingName::kHighscore, 43, 4321},
      {JournalFileName(44), RecordingName::kJournal, 44, 0},
      {JoinedFileName(45), RecordingName::kGame, 45, 0},
      {"game-2026-12-13_11-45-00.vxr", RecordingName::kGame, 0, 0},
      {"game-2026-12-13_11-45-00-2.vxr", RecordingName::kGame, 0, 0},
      {"highscore-row07-2019-01-01_00-00-00-500.vxr", RecordingName::kHighscore, 0, 500},
      {"game-2026-12-13_11-45-00.vxr.part3", RecordingName::kOldPiece, 0, 0},
      {"mine.vxr", RecordingName::kOther, 0, 0},
      {"highscore-rowxx-1.vxr", RecordingName::kOther, 0, 0},
      {"highscore-row07-2019-01-01_00-00-00-99999999999.vxr", RecordingName::kOther, 0, 0},
      {"game-00000042-2026.vxr.new", RecordingName::kOther, 0, 0},
  };
  for (const Case& c : cases) {
    const RecordingName name = ParseRecordingName(c.name);
    EXPECT_EQ(name.kind, c.kind) << c.name;
    EXPECT_EQ(name.number, c.number) << c.name;
    EXPECT_EQ(name.score, c.score) << c.name;
  }
  // A first argument of 6 gives "row07", so rows are counted from zero and written from one with
  // two digits.
  EXPECT_EQ(HighscoreFileName(6, 43, "t", 4321).rfind("highscore-row07-", 0), 0u);
  EXPECT_EQ(NextRecordingNumber({}), 1u);
  // The journal's 7 is the highest number here and the numberless earlier-version name counts for
  // nothing, so the next number is 8.
  EXPECT_EQ(NextRecordingNumber({"game-2099-01-01_00-00-00.vxr", JournalFileName(7), GameFileName(3, "t")}), 8u);
}

// Notes.txt and the journal appear in no removal list. A highscore recording is kept for each
// table score it matches, but only once per matching row.
TEST(RecordingNames, KeepTheLatestTheTablesAndTheOneJustWritten) {
  const std::vector<std::string> names = {
      "game-2099-01-01_00-00-00.vxr",                 // an earlier version's, clock far ahead
      GameFileName(1, "2099-01-01_00-00-00"),
      GameFileName(2, "2000-01-01_00-00-00"),
      HighscoreFileName(0, 3, "t", 900),              // its row is in the table
      HighscoreFileName(1, 4, "t", 700),              // pushed out
      "highscore-row01-2019-01-01_00-00-00-900.vxr",  // a second 900: the table has one such row
      GameFileName(5, "t"),
      "notes.txt",
      JournalFileName(6),
  };
  struct Case {
    const char* what;
    std::string justWritten;
    std::optional<std::vector<int32_t>> table;
    size_t keepLatest;
    std::vector<std::string> removed;
  };
  // With keepLatest 2, numbers 5 and 4 stay as the latest, 3 stays as the table's 900, and the
  // second 900 goes. With no readable table, every highscore recording stays and only number 5 is
  // kept as the latest.
  const std::vector<Case> cases = {
      {"the latest two", "", std::vector<int32_t>{900, 100}, 2,
       {GameFileName(2, "2000-01-01_00-00-00"), GameFileName(1, "2099-01-01_00-00-00"), "game-2099-01-01_00-00-00.vxr",
        "highscore-row01-2019-01-01_00-00-00-900.vxr"}},
      {"the one just written stays", "game-2099-01-01_00-00-00.vxr", std::vector<int32_t>{900, 100}, 2,
       {GameFileName(2, "2000-01-01_00-00-00"), GameFileName(1, "2099-01-01_00-00-00"),
        "highscore-row01-2019-01-01_00-00-00-900.vxr"}},
      {"a table that cannot be read keeps the table games", "", std::nullopt, 1,
       {GameFileName(2, "2000-01-01_00-00-00"), GameFileName(1, "2099-01-01_00-00-00"), "game-2099-01-01_00-00-00.vxr"}},
      {"twenty keep everything", "", std::vector<int32_t>{}, 20, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> removed = RecordingsToRemove(names, c.justWritten, c.table, c.keepLatest);
    std::vector<std::string> expected = c.removed;
    // Only which names are removed is checked, not their order.
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected) << c.what;
  }
}

}  // namespace
