// The settings file is rewritten through a replacement file beside it: what a killed write
// leaves behind is never read, the next write takes its place, and none is left after a write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files/preferences.h"
#include "support/player_files.h"

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WriteBytes;

TEST(SettingsReplacement, ShorterRewriteAndALeftoverFromAKilledWrite) {
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  WriteBytes(path, "[Sound]\r\nMusik =            40\r\n[Eigenes]\r\nNotiz = bleibt\r\n");
  WriteBytes(path + ".new", "[Sound]\r\nMusik = 99\r\n[Sound");   // cut off by a kill

  ASSERT_EQ(OpenSettingsFile(path), 1);
  SelectSettingsGroup("Sound");
  EXPECT_EQ(ReadSettingInt("Musik", 0), 40);
  WriteSettingInt("Musik", 41);
  CloseSettingsFile();

  EXPECT_EQ(ReadBytes(path), "[Sound]\r\nMusik = 41\r\n[Eigenes]\r\nNotiz = bleibt\r\n");
  EXPECT_FALSE(test_support::ReplacementLeft(path));
}

TEST(SettingsReplacement, MissingFileIsCreatedWholeAndAFolderInTheWayChangesNothing) {
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  OpenSettingsFile(path);
  SelectSettingsGroup("Karten");
  WriteSettingInt("Anzahl", 7);
  CloseSettingsFile();
  EXPECT_EQ(ReadBytes(path), "[Karten]\r\nAnzahl = 7\r\n");

  // The replacement cannot be made: the old file stays as it was.
  std::filesystem::create_directory(test_support::OwnReplacement(path));
  ASSERT_EQ(OpenSettingsFile(path), 1);
  SelectSettingsGroup("Karten");
  WriteSettingInt("Anzahl", 8);
  CloseSettingsFile();
  EXPECT_EQ(ReadBytes(path), "[Karten]\r\nAnzahl = 7\r\n");
}

}  // namespace
