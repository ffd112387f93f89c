#include "shell/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "meta/meta_test_util.h"

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WriteBytes;

TEST(Settings, MissingFileGivesDefaultsAndSavingCreatesAllEightKeys) {
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  GameSettings() = Settings{};
  GameSettings().MusicVolume = 77;  // must be replaced by the default
  LoadSettings(path);
  const Settings& s = GameSettings();
  EXPECT_EQ(s.MusicVolume, 0);
  EXPECT_EQ(s.HitVolume, 0);
  EXPECT_EQ(s.ShotVolume, 0);
  EXPECT_EQ(s.ClickVolume, 0);
  EXPECT_EQ(s.CompactGauges, 0);
  EXPECT_EQ(s.PanelHidden, 0);
  EXPECT_EQ(s.MapCount, 0);
  EXPECT_EQ(s.MusicFile, "Varnex Data\\RT_Musik.ogg");

  SaveSettings(path);
  const std::string text = ReadBytes(path);
  // Four groups in order, each with its keys.
  const char* const inOrder[] = {"[Sound]", "Musik", "Treffer", "Schuss", "Klicks", "[Menue]", "Eintrag1",
                                 "Eintrag2", "[Karten]", "Anzahl", "[Hintergrundmusik]",
                                 "Datei = Varnex Data\\RT_Musik.ogg"};
  size_t at = 0;
  for (const char* piece : inOrder) {
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " in\n" << text;
    at = found;
  }
}

TEST(Settings, RoundTripKeepsValuesAndOtherContent) {
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  WriteBytes(path,
             "; eigene Notiz\r\n[Sound]\r\nMusik = 150\r\nTreffer = 3\r\nExtra = behalten\r\n"
             "[Karten]\r\nAnzahl = 9\r\n[Hintergrundmusik]\r\nDatei = Varnex Data\\Andere.ogg\r\n");
  LoadSettings(path);
  Settings& s = GameSettings();
  EXPECT_EQ(s.MusicVolume, 150);  // out of range values stay as read
  EXPECT_EQ(s.HitVolume, 3);
  EXPECT_EQ(s.ShotVolume, 0);
  EXPECT_EQ(s.MapCount, 9);
  EXPECT_EQ(s.MusicFile, "Varnex Data\\Andere.ogg");

  s.ShotVolume = 50;
  s.ClickVolume = 25;
  s.CompactGauges = 1;
  s.PanelHidden = 1;
  SaveSettings(path);
  const std::string text = ReadBytes(path);
  EXPECT_NE(text.find("; eigene Notiz"), std::string::npos);
  EXPECT_NE(text.find("Extra = behalten"), std::string::npos);

  GameSettings() = Settings{};
  LoadSettings(path);
  EXPECT_EQ(s.MusicVolume, 150);
  EXPECT_EQ(s.HitVolume, 3);
  EXPECT_EQ(s.ShotVolume, 50);
  EXPECT_EQ(s.ClickVolume, 25);
  EXPECT_EQ(s.CompactGauges, 1);
  EXPECT_EQ(s.PanelHidden, 1);
  EXPECT_EQ(s.MapCount, 9);
  EXPECT_EQ(s.MusicFile, "Varnex Data\\Andere.ogg");
}

}  // namespace
