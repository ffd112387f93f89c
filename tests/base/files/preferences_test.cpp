/*
 * Exercises the settings reader and writer, which holds one file open at a time. OpenSettingsFile
 * answers 0 for a missing file and nonzero for one it read, and SelectSettingsGroup answers 1 or 0
 * by whether the group exists. Reads fall back to the caller's default whenever the file, group or
 * key is absent. Writes are kept until CloseSettingsFile or the next OpenSettingsFile, and only
 * then is the whole file rewritten in a normalised form of "Key = value" lines ending in CRLF; a
 * file that got no writes keeps its exact bytes.
 */
#include "base/files/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"

using test_support::TempFolderTest;

using namespace std::string_literals;

// Closing in TearDown means a test that stops at a failed ASSERT still ends its settings session
// before the base fixture's teardown runs.
class PreferencesTest : public TempFolderTest {
 protected:
  void TearDown() override {
    CloseSettingsFile();
    TempFolderTest::TearDown();
  }
};

// Each line pads or cases the key differently, and the last one ends in a comment; all six must
// yield 7, because the key is trimmed of spaces and tabs and compared without ASCII case.
TEST_F(PreferencesTest, KeyLinesMatchWhateverTheirSpacingAndCase) {
  const char* lines[] = {
      "Musik=7", "  \tMusik \t=\t 7", "musik = 7", "MUSIK= 7", "Musik\t=7   ", "\tMuSiK =7 ; seven",
  };
  for (const char* line : lines) {
    WriteRaw("o.ini", "[Sound]\r\n"s + line + "\r\n");
    ASSERT_NE(OpenSettingsFile("o.ini"), 0);
    // The group is asked for in lower case while the file writes "[Sound]", so group names also
    // match regardless of case.
    EXPECT_EQ(SelectSettingsGroup("sound"), 1);
    EXPECT_EQ(ReadSettingInt("Musik", -1), 7) << line;
    CloseSettingsFile();
  }
}

// Integer reads take an optional sign and the leading digits and clamp to the int32 range. A value
// with no digits reads as 0, so does an empty one, and the default applies only when the key is
// absent. Text reads return the value trimmed at both ends, with any ";" comment kept as part of
// it.
TEST_F(PreferencesTest, ValuesReadAsIntegerAndText) {
  WriteRaw("o.ini",
           "[G]\nA=5 ; comment\nB=\nC\nD =  \t x y \t \nE=-12abc\nF= +3\nG=99999999999\nH=-99999999999\n"
           "I=abc\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  SelectSettingsGroup("G");
  EXPECT_EQ(ReadSettingInt("A", -1), 5);
  EXPECT_EQ(ReadSettingText("A", "-"), "5 ; comment");
  EXPECT_EQ(ReadSettingInt("B", 42), 0);         // present but empty: not the default
  EXPECT_EQ(ReadSettingText("B", "default"), "");
  EXPECT_EQ(ReadSettingInt("C", 42), 0);         // a line without "=" is a key too
  EXPECT_EQ(ReadSettingText("D", ""), "x y");
  EXPECT_EQ(ReadSettingInt("E", 0), -12);
  EXPECT_EQ(ReadSettingInt("F", 0), 3);
  // 99999999999 exceeds INT32_MAX, so it reads as the maximum, not as a wrapped value; its
  // negative twin reads as INT32_MIN.
  EXPECT_EQ(ReadSettingInt("G", 0), INT32_MAX);
  EXPECT_EQ(ReadSettingInt("H", 0), INT32_MIN);
  EXPECT_EQ(ReadSettingInt("I", 9), 0);
  EXPECT_EQ(ReadSettingInt("Missing", 9), 9);
  EXPECT_EQ(ReadSettingText("Missing", "Varnex Data\\RT_Musik.ogg"), "Varnex Data\\RT_Musik.ogg");
}

// Lines before the first header form the group named "", which is also what is selected right
// after opening; selecting "" later returns to them.
TEST_F(PreferencesTest, KeysBeforeTheFirstGroupNeedTheEmptyGroup) {
  WriteRaw("o.ini", "Top=1\n[G]\nInner=2\nTop=3\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  EXPECT_EQ(ReadSettingInt("Top", 0), 1);        // nothing selected yet
  EXPECT_EQ(ReadSettingInt("Inner", 0), 0);
  EXPECT_EQ(SelectSettingsGroup("G"), 1);
  EXPECT_EQ(ReadSettingInt("Top", 0), 3);
  EXPECT_EQ(SelectSettingsGroup(""), 1);
  EXPECT_EQ(ReadSettingInt("Top", 0), 1);
  EXPECT_EQ(ReadSettingInt("Inner", 0), 0);
}

// A header without "]" takes the rest of its line as the name, while text after a "]" is not part
// of the name.
TEST_F(PreferencesTest, GroupWithoutClosingBracketRunsToTheLineEnd) {
  WriteRaw("o.ini", "[Half open\nK=1\n[Full] trailing\nK=2\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  EXPECT_EQ(SelectSettingsGroup("half OPEN"), 1);
  EXPECT_EQ(ReadSettingInt("K", 0), 1);
  EXPECT_EQ(SelectSettingsGroup("Full"), 1);
  EXPECT_EQ(ReadSettingInt("K", 0), 2);
  EXPECT_EQ(SelectSettingsGroup("Full] trailing"), 0);
}

// On rewrite, leading spaces and blank lines go and keys are joined to values by " = ". ";first"
// gains a space after the semicolon while ";  two blanks" keeps its own. Existing keys stay in
// place and new keys go after the last line of their group.
TEST_F(PreferencesTest, WritingNormalisesEveryLineAndKeepsTheOrder) {
  WriteRaw("o.ini",
           ";first\r\n\r\n   [Sound]\n  musik=3\n;  two blanks\n\n\nSchuss\t=\t4   \n[Menue]\nEintrag1=1\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  SelectSettingsGroup("Sound");
  WriteSettingInt("Musik", 80);       // existing: keeps its place, takes the caller's letters
  WriteSettingInt("Treffer", -5);     // new: at the end of the Sound section
  SelectSettingsGroup("Menue");
  WriteSettingText("Eintrag2", "ja");
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("o.ini"),
            "; first\r\n[Sound]\r\nMusik = 80\r\n;  two blanks\r\nSchuss = 4   \r\nTreffer = -5\r\n"
            "[Menue]\r\nEintrag1 = 1\r\nEintrag2 = ja\r\n");
}

// After a failed select, reads see no keys at all, not even those of the group selected before.
// The first write appends the missing header at the end of the file, later writes follow it, and a
// read in the same session already sees the written value.
TEST_F(PreferencesTest, MissingGroupReadsDefaultsAndIsAppendedByTheFirstWrite) {
  WriteRaw("o.ini", "[Sound]\r\nMusik = 1\r\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  EXPECT_EQ(SelectSettingsGroup("Sound"), 1);
  EXPECT_EQ(SelectSettingsGroup("Karten"), 0);
  EXPECT_EQ(ReadSettingInt("Musik", 9), 9);       // the missing group has no keys
  WriteSettingInt("Anzahl", 7);
  EXPECT_EQ(ReadSettingInt("Anzahl", 0), 7);
  WriteSettingInt("Extra", 8);
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("o.ini"), "[Sound]\r\nMusik = 1\r\n[Karten]\r\nAnzahl = 7\r\nExtra = 8\r\n");
}

// Selecting "" always succeeds, even after a missing group and in a file that has top-level keys.
// A new key there goes after the last top-level line and before the first header.
TEST_F(PreferencesTest, EmptyGroupAfterAMissingOneWritesBeforeTheFirstGroup) {
  WriteRaw("o.ini", "Top=1\r\n[G]\r\nK=2\r\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  EXPECT_EQ(SelectSettingsGroup("Missing"), 0);
  EXPECT_EQ(SelectSettingsGroup(""), 1);
  EXPECT_EQ(ReadSettingInt("Top", 0), 1);
  WriteSettingInt("New", 3);
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("o.ini"), "Top = 1\r\nNew = 3\r\n[G]\r\nK = 2\r\n");
}

// With nothing selected in a file whose first line is a header, the new key is placed after K=1
// inside [A], before [B], and not at the top of the file.
TEST_F(PreferencesTest, WriteWithoutGroupInAFileStartingWithAGroupLandsInThatGroup) {
  WriteRaw("o.ini", "[A]\r\nK=1\r\n[B]\r\n");
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  WriteSettingInt("New", 2);
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("o.ini"), "[A]\r\nK = 1\r\nNew = 2\r\n[B]\r\n");
}

// A missing file, here even a missing folder, opens with 0 and reads defaults. The file is made
// only if something was written, and groups appear in the order of their first write.
TEST_F(PreferencesTest, MissingFileIsCreatedOnCloseOnlyWhenWritten) {
  EXPECT_EQ(OpenSettingsFile("Varnex Data\\Optionen.ini"), 0);   // folder missing too
  EXPECT_EQ(SelectSettingsGroup("Sound"), 0);
  EXPECT_EQ(ReadSettingInt("Musik", 4), 4);
  CloseSettingsFile();

  EXPECT_EQ(OpenSettingsFile("new.ini"), 0);
  EXPECT_EQ(ReadSettingInt("Musik", 4), 4);
  CloseSettingsFile();
  EXPECT_NE(access("new.ini", F_OK), 0);

  EXPECT_EQ(OpenSettingsFile("new.ini"), 0);
  EXPECT_EQ(SelectSettingsGroup("Sound"), 0);
  WriteSettingInt("Musik", 50);
  SelectSettingsGroup("Hintergrundmusik");
  WriteSettingText("Datei", "Varnex Data\\RT_Musik.ogg");
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("new.ini"), "[Sound]\r\nMusik = 50\r\n[Hintergrundmusik]\r\nDatei = Varnex Data\\RT_Musik.ogg\r\n");
}

// The read trims "K  =  v  " to "v", yet the file is not rewritten, so even its odd spacing and LF
// endings survive.
TEST_F(PreferencesTest, NothingWrittenLeavesTheFileAlone) {
  const std::string original = "  [G]  \n\n;x\nK  =  v  \n";
  WriteRaw("o.ini", original);
  ASSERT_NE(OpenSettingsFile("o.ini"), 0);
  SelectSettingsGroup("G");
  EXPECT_EQ(ReadSettingText("K", ""), "v");
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("o.ini"), original);
}

// A leading UTF-8 byte order mark makes texts decode into single-byte Latin-1 on reading and
// encode back on writing. A value that is malformed or does not fit one byte reads as "" but is
// written back with its bytes unchanged. The rewritten file keeps the mark, followed by an empty
// CRLF line.
TEST_F(PreferencesTest, ByteOrderMarkMeansUtf8BothWays) {
  WriteRaw("u.ini", "\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F" "e]\nName=J\xC3\xBCrgen \nBad=\xC3\nWide=\xE2\x82\xAC\n");
  ASSERT_NE(OpenSettingsFile("u.ini"), 0);
  EXPECT_EQ(SelectSettingsGroup("GR\xDC\xDF" "E"), 0);    // only ASCII letters fold
  EXPECT_EQ(SelectSettingsGroup("Gr\xFC\xDF" "e"), 1);
  EXPECT_EQ(ReadSettingText("Name", ""), "J\xFCrgen");
  EXPECT_EQ(ReadSettingText("Bad", "d"), "");             // malformed
  EXPECT_EQ(ReadSettingText("Wide", "d"), "");            // beyond U+00FF
  WriteSettingText("Name", "M\xFCller");
  WriteSettingText("Neu", "\xE4");
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("u.ini"),
            "\xEF\xBB\xBF\r\n[Gr\xC3\xBC\xC3\x9F" "e]\r\nName = M\xC3\xBCller\r\nBad = \xC3\r\nWide = \xE2\x82\xAC\r\n"
            "Neu = \xC3\xA4\r\n");
  // Read back: the empty first line disappears and the texts come back in Latin-1.
  ASSERT_NE(OpenSettingsFile("u.ini"), 0);
  SelectSettingsGroup("Gr\xFC\xDF" "e");
  EXPECT_EQ(ReadSettingText("Name", ""), "M\xFCller");
  EXPECT_EQ(ReadSettingText("Neu", ""), "\xE4");
}

// A file of blank lines loses them all on rewrite. A file holding only the mark keeps it, followed
// by an empty line, and its new text is written in UTF-8.
TEST_F(PreferencesTest, NoEntriesEmptiesTheFileButKeepsTheMark) {
  WriteRaw("plain.ini", "\n\n");
  ASSERT_NE(OpenSettingsFile("plain.ini"), 0);
  WriteSettingInt("K", 1);
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("plain.ini"), "K = 1\r\n");

  WriteRaw("bom.ini", "\xEF\xBB\xBF");
  ASSERT_NE(OpenSettingsFile("bom.ini"), 0);
  WriteSettingText("K", "\xFC");
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("bom.ini"), "\xEF\xBB\xBF\r\nK = \xC3\xBC\r\n");
}

// Opening b.ini while a.ini has a pending write writes a.ini out first; after the switch only
// b.ini's groups can be selected.
TEST_F(PreferencesTest, OpeningAnotherFileWritesTheFirst) {
  WriteRaw("a.ini", "[G]\n");
  WriteRaw("b.ini", "[H]\nX=1\n");
  ASSERT_NE(OpenSettingsFile("a.ini"), 0);
  SelectSettingsGroup("G");
  WriteSettingInt("K", 1);
  ASSERT_NE(OpenSettingsFile("b.ini"), 0);
  EXPECT_EQ(ReadRaw("a.ini"), "[G]\r\nK = 1\r\n");
  EXPECT_EQ(SelectSettingsGroup("G"), 0);
  EXPECT_EQ(SelectSettingsGroup("H"), 1);
  EXPECT_EQ(ReadSettingInt("X", 0), 1);
}

// With no file open, even the empty group cannot be selected, reads give defaults, and writing and
// closing do nothing.
TEST_F(PreferencesTest, NothingOpenMeansNothingHappens) {
  EXPECT_EQ(SelectSettingsGroup("G"), 0);
  EXPECT_EQ(SelectSettingsGroup(""), 0);
  EXPECT_EQ(ReadSettingInt("K", 5), 5);
  WriteSettingInt("K", 1);
  CloseSettingsFile();
}

// The write to K is accepted in the session, but closing leaves the read-only file byte for byte
// as it was, including its LF endings.
TEST_F(PreferencesTest, ReadOnlyFileIsReadAndNotChanged) {
  WriteRaw("ro.ini", "[G]\nK=1\n");
  chmod("ro.ini", 0444);
  if (access("ro.ini", W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  ASSERT_NE(OpenSettingsFile("ro.ini"), 0);
  SelectSettingsGroup("G");
  EXPECT_EQ(ReadSettingInt("K", 0), 1);
  WriteSettingInt("K", 2);
  CloseSettingsFile();
  EXPECT_EQ(ReadRaw("ro.ini"), "[G]\nK=1\n");
}

// Every input must survive a full read, write and close cycle, and a second session must then be
// able to add a group whose value reads back in a third.
TEST_F(PreferencesTest, DamagedFilesNeverBreakTheParser) {
  std::string garbage;
  // A fixed formula gives 3000 bytes that cover every byte value, the same on each run.
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
  const std::string inputs[] = {
      "[",
      "=",
      ";",
      "\xEF\xBB",
      "\xEF\xBB\xBF[\xFF\xFE]\nK=\xF8\x80\x80\x80\x80\n",
      "Key=Value without line end",
      "[G]\nK=" + std::string(100000, 'v'),
      std::string(70000, '['),
      "A\0B=1\n[G\0H]\nC=\0x\n"s,
      garbage,
  };
  // The inputs include a cut-off byte order mark, a header of 70000 "[" characters, a 100000-byte
  // value without a line end and embedded zero bytes.
  for (const std::string& input : inputs) {
    WriteRaw("bad.ini", input);
    ASSERT_NE(OpenSettingsFile("bad.ini"), 0);
    SelectSettingsGroup("G");
    ReadSettingText("K", "");
    ReadSettingInt("K", 0);
    SelectSettingsGroup("");
    ReadSettingText("A", "");
    WriteSettingInt("Z", 1);
    CloseSettingsFile();
    // What was written reads back.
    ASSERT_NE(OpenSettingsFile("bad.ini"), 0);
    SelectSettingsGroup("Written");
    WriteSettingInt("Z", 2);
    CloseSettingsFile();
    ASSERT_NE(OpenSettingsFile("bad.ini"), 0);
    EXPECT_EQ(SelectSettingsGroup("Written"), 1);
    EXPECT_EQ(ReadSettingInt("Z", 0), 2);
    CloseSettingsFile();
  }
  // A zero byte ends the texts of its line.
  WriteRaw("zero.ini", "A\0B=1\nT \0x=5\n[G\0H]\nC=4\0x\n"s);
  // The zero byte cuts the key, group name or value it falls in, yet the line still splits at "=":
  // "A\0B=1" gives key A, "[G\0H]" gives group G and "C=4\0x" gives the text "4".
  ASSERT_NE(OpenSettingsFile("zero.ini"), 0);
  EXPECT_EQ(ReadSettingInt("A", 0), 1);
  EXPECT_EQ(ReadSettingInt("T", 0), 5);
  EXPECT_EQ(SelectSettingsGroup("G"), 1);
  EXPECT_EQ(ReadSettingText("C", ""), "4");
}
