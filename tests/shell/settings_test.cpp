#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "support/player_files.h"

// The eight values in the file's order, so a failed comparison shows them all.
void PrintTo(const Settings& s, std::ostream* out) {
  *out << "{Musik " << s.MusicVolume << ", Treffer " << s.HitVolume << ", Schuss " << s.ShotVolume
       << ", Klicks " << s.ClickVolume << ", Eintrag1 " << s.CompactGauges << ", Eintrag2 " << s.PanelHidden
       << ", Anzahl " << s.MapCount << ", Datei " << s.MusicFile << ", Weltbestenliste " << s.WorldTableOn << " "
       << s.WorldTableUrl << ", Bildschirmblitze " << ScreenFlashesWord(s.Flashes) << "}";
}

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WriteBytes;

TEST(Settings, MissingFileGivesDefaultsAndSavingCreatesAllEightKeys) {
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  SetGameSettings(Settings{.MusicVolume = 77});  // must be replaced by the default
  LoadSettings(path);
  EXPECT_EQ(GameSettings(), Settings{});
  EXPECT_EQ(GameSettings().MusicFile, "Varnex Data\\RT_Musik.ogg");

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
  Settings s = GameSettings();
  // Out of range values stay as read; missing keys give their defaults.
  EXPECT_EQ(s, (Settings{.MusicVolume = 150, .HitVolume = 3, .MapCount = 9,
                         .MusicFile = "Varnex Data\\Andere.ogg"}));

  s.ShotVolume = 50;
  s.ClickVolume = 25;
  s.CompactGauges = 1;
  s.PanelHidden = 1;
  SetGameSettings(s);
  SaveSettings(path);
  const std::string text = ReadBytes(path);
  EXPECT_NE(text.find("; eigene Notiz"), std::string::npos);
  EXPECT_NE(text.find("Extra = behalten"), std::string::npos);

  SetGameSettings(Settings{});
  LoadSettings(path);
  EXPECT_EQ(GameSettings(), (Settings{.MusicVolume = 150, .HitVolume = 3, .ShotVolume = 50, .ClickVolume = 25,
                         .CompactGauges = 1, .PanelHidden = 1, .MapCount = 9,
                         .MusicFile = "Varnex Data\\Andere.ogg"}));
}

// The world table's section: read when there, off without it or with a value other than 1, and
// written back only once a file holds it or the player set it.
TEST(Settings, TheWorldTableSectionIsReadAndWrittenOnlyOnceUsed) {
  struct Case {
    const char* section;
    int32_t on;
    const char* url;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"[Weltbestenliste]\r\nAn = 1\r\nUrl = http://127.0.0.1:8180\r\n", 1, "http://127.0.0.1:8180"},
      {"[Weltbestenliste]\r\nAn = 0\r\n", 0, ""},
      {"[Weltbestenliste]\r\nAn = 7\r\nUrl =\r\n", 0, ""},
      {"[Weltbestenliste]\r\nAn = ja\r\n", 0, ""},
      {"[weltbestenliste]\r\nan=1\r\n", 1, ""},
  };
  const std::string old = "[Sound]\r\nMusik = 30\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    TempFolder folder;
    const std::string path = folder.File("Optionen.ini");
    WriteBytes(path, old + c.section);
    LoadSettings(path);
    EXPECT_EQ(GameSettings().WorldTableOn, c.on);
    EXPECT_EQ(GameSettings().WorldTableUrl, c.url);
    EXPECT_EQ(GameSettings().MusicVolume, 30) << "the rest reads as before";
    SaveSettings(path);
    std::string written = ReadBytes(path);
    for (char& ch : written) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(written.find("[weltbestenliste]") != std::string::npos, c.section[0] != 0) << written;
  }
  // Switched on by the player: written, and read back.
  TempFolder folder;
  const std::string path = folder.File("Optionen.ini");
  WriteBytes(path, old);
  LoadSettings(path);
  Settings on = GameSettings();
  on.WorldTableOn = 1;
  SetGameSettings(on);
  SaveSettings(path);
  EXPECT_NE(ReadBytes(path).find("[Weltbestenliste]\r\nAn = 1\r\nUrl = \r\n"), std::string::npos) << ReadBytes(path);
  SetGameSettings(Settings{});
  LoadSettings(path);
  EXPECT_EQ(GameSettings(), on);
}

// The flashes' key in [Menue]: read in any case, "an" without it or with another word, and
// written back only once a file holds it or the player chose other than "an".
TEST(Settings, TheFlashesKeyIsReadAndWrittenOnlyOnceUsed) {
  struct Case {
    const char* line;
    ScreenFlashes flashes;
  };
  const Case cases[] = {
      {"", ScreenFlashes::On},
      {"Bildschirmblitze = an\r\n", ScreenFlashes::On},
      {"Bildschirmblitze = reduziert\r\n", ScreenFlashes::Reduced},
      {"Bildschirmblitze = aus\r\n", ScreenFlashes::Off},
      {"bildschirmblitze=AUS\r\n", ScreenFlashes::Off},
      {"Bildschirmblitze = 0\r\n", ScreenFlashes::On},
      {"Bildschirmblitze = nie\r\n", ScreenFlashes::On},
  };
  const std::string before = "[Sound]\r\nMusik = 30\r\n[Menue]\r\nEintrag1 = 1\r\n";
  const std::string after = "Eintrag2 = 0\r\n[Karten]\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder folder;
    const std::string path = folder.File("Optionen.ini");
    WriteBytes(path, before + c.line);
    LoadSettings(path);
    EXPECT_EQ(GameSettings().Flashes, c.flashes);
    EXPECT_EQ(GameSettings().CompactGauges, 1) << "the rest reads as before";
    SaveSettings(path);
    const std::string written = ReadBytes(path);
    if (c.line[0] == 0) {
      EXPECT_EQ(written.find("litze"), std::string::npos) << written;
    } else {
      // Kept in its place, with the word the game reads it as.
      EXPECT_NE(written.find(std::string("[Menue]\r\nEintrag1 = 1\r\nBildschirmblitze = ") +
                             ScreenFlashesWord(c.flashes) + "\r\n" + after),
                std::string::npos)
          << written;
    }
  }
  // Chosen by the player: written into [Menue], read back.
  for (ScreenFlashes chosen : {ScreenFlashes::Reduced, ScreenFlashes::Off}) {
    TempFolder folder;
    const std::string path = folder.File("Optionen.ini");
    WriteBytes(path, before);
    LoadSettings(path);
    Settings s = GameSettings();
    s.Flashes = chosen;
    SetGameSettings(s);
    SaveSettings(path);
    EXPECT_NE(ReadBytes(path).find(std::string("Eintrag2 = 0\r\nBildschirmblitze = ") + ScreenFlashesWord(chosen)),
              std::string::npos)
        << ReadBytes(path);
    SetGameSettings(Settings{});
    LoadSettings(path);
    EXPECT_EQ(GameSettings(), s);
  }
}

}  // namespace
