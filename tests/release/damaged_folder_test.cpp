// The game started on a damaged or missing data folder: every time it reaches the menu, plays a
// short game left with Escape (which saves it) and ends cleanly, and what the player had that
// was not damaged is still there afterwards.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "meta/highscore_table.h"
#include "shell/settings.h"
#include "support/sim_run.h"

namespace {

using namespace meta_test;
namespace fs = std::filesystem;

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// A full-size backdrop as a JPEG (a soft gradient), for the picture renamed to .png.
std::string MakeJpeg(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 40, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<unsigned char>(x / 8);
      row[3 * x + 1] = static_cast<unsigned char>(info.next_scanline / 6);
      row[3 * x + 2] = 90;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string jpeg(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

std::string PlayersHighscores() {
  std::vector<std::string> lines;
  for (int i = 0; i < 11; ++i) lines.insert(lines.end(), {std::to_string(9000 - 800 * i), "spieler", "61000"});
  return MakeHighscoreFile(lines);
}

std::string SettingsText(const std::string& sound, const std::string& maps, const std::string& music) {
  return "[Sound]\r\n" + sound + "[Menue]\r\nEintrag1 = 1\r\nEintrag2 = 0\r\n[Karten]\r\nAnzahl = " + maps +
         "\r\n[Hintergrundmusik]\r\nDatei = " + music + "\r\n";
}

const std::string kAbsurdVolumes = "Musik = -50\r\nTreffer = 1000000\r\nSchuss = -2147483648\r\nKlicks = 99999999999\r\n";
const std::string kMusic = "Varnex Data\\RT_Musik.ogg";

// A save holding random values whose counts fit its length, with a matching checksum: the
// resumed game gets enemy types, items, backdrops and positions far outside what play makes.
std::string RandomFittingSave(uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<int32_t> values;
  for (int i = 0; i < 20; ++i) values.push_back(static_cast<int32_t>(generator()));
  values[2] = 100;  // hit points: the game is played, not lost in its first frame
  values[17] = 6;   // enemies
  values[18] = 9;   // shots
  for (int i = 0; i < 5 * 6 + 6 * 9; ++i) values.push_back(static_cast<int32_t>(generator()));
  return EncodeSaveFile(values);
}

struct DamageCase {
  const char* name;
  std::function<void(const GameFolder&)> damage;
  bool highscoreDamaged = false;   // else the player's table must come out unchanged
  bool noDataFolder = false;       // nothing can be written
  bool filesAreFolders = false;    // the save and settings cannot be written
};

void PlantSaveWithChecksum(const GameFolder& folder, const std::string& masked) {
  WriteBytes(folder.Data("Save.dat"), masked);
  WriteBytes(folder.Data("VarnexIcon.png"), ReadBytes(folder.Path("VarnexIcon.png")) + LittleEndianBytes(Crc(masked)));
}

std::vector<DamageCase> Cases() {
  return {
      {"no data folder", [](const GameFolder& f) { fs::remove_all(f.Path("Varnex Data")); }, false, true},
      {"data folder is a file",
       [](const GameFolder& f) {
         fs::remove_all(f.Path("Varnex Data"));
         WriteBytes(f.Path("Varnex Data"), "not a folder");
       },
       false, true},
      {"settings, save and table names taken by folders",
       [](const GameFolder& f) {
         for (const char* name : {"Optionen.ini", "Save.dat", "Highscore.dat"}) {
           fs::remove(f.Data(name));
           fs::create_directory(f.Data(name));
         }
       },
       true, false, true},
      {"empty settings file", [](const GameFolder& f) { WriteBytes(f.Data("Optionen.ini"), ""); }},
      {"absurd volumes, Anzahl -1, 10 kB music path",
       [](const GameFolder& f) {
         WriteBytes(f.Data("Optionen.ini"), SettingsText(kAbsurdVolumes, "-1", "Varnex Data\\" + std::string(10240, 'm') + ".ogg"));
       }},
      {"Anzahl 1000000",
       [](const GameFolder& f) { WriteBytes(f.Data("Optionen.ini"), SettingsText(kAbsurdVolumes, "1000000", kMusic)); }},
      {"truncated Universe pictures",
       [](const GameFolder& f) {
         for (const char* name : {"Universe5.png", "Universe0.png"}) {
           const std::string bytes = ReadBytes(f.Data(name));
           WriteBytes(f.Data(name), bytes.substr(0, bytes.size() / 3));
         }
         WriteBytes(f.Data("Universe6.png"), ReadBytes(f.Data("Universe6.png")).substr(0, 40));
       }},
      {"JPEG renamed .png",
       [](const GameFolder& f) {
         const std::string jpeg = MakeJpeg(1024, 768);
         for (const char* name : {"Universe5.png", "Universe6.png", "Universe7.png", "Universe2.png"}) WriteBytes(f.Data(name), jpeg);
       }},
      {"music that is not Ogg",
       [](const GameFolder& f) { WriteBytes(f.Data("RT_Musik.ogg"), "OggS" + RandomBytes(200000, 5)); }},
      {"music that is a picture",
       [](const GameFolder& f) { WriteBytes(f.Data("RT_Musik.ogg"), ReadBytes(f.Data("Universe1.png"))); }},
      {"highscore file of random bytes",
       [](const GameFolder& f) { WriteBytes(f.Data("Highscore.dat"), RandomBytes(3000, 11)); }, true},
      {"save of random bytes with a matching checksum",
       [](const GameFolder& f) { PlantSaveWithChecksum(f, RandomBytes(5000, 13)); }},
      {"save of random values that fit their counts",
       [](const GameFolder& f) { PlantSaveWithChecksum(f, RandomFittingSave(17)); }},
      {"icon copy of three bytes beside a save",
       [](const GameFolder& f) {
         WriteBytes(f.Data("Save.dat"), RandomBytes(400, 19));
         WriteBytes(f.Data("VarnexIcon.png"), "abc");
       }},
  };
}

// Menu, "spielen", a little play with moves and clicks, Escape (the game is saved), the menu
// again, Escape (the settings are written, the program ends).
std::string ShortGame() {
  std::string script = "@3 state first.json\n@5 move 0 -60\n@6 press left\n@7 release left\n";
  for (int f = 130, dx = 60; f < 280; f += 6, dx = -dx) {
    script += "@" + std::to_string(f) + " move " + std::to_string(dx) + " 0\n@" + std::to_string(f + 1) +
              " press left\n@" + std::to_string(f + 2) + " release left\n@" + std::to_string(f + 3) +
              " press right\n@" + std::to_string(f + 4) + " release right\n";
  }
  script += "@285 state play.json\n@300 key 1 down\n@302 key 1 up\n@600 state menu.json\n";
  script += "@610 key 1 down\n@612 key 1 up\n@700 state late.json\n";
  return script;
}

TEST(DamagedDataFolder, GameReachesTheMenuPlaysAndKeepsWhatThePlayerHad) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  for (const DamageCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    GameFolder folder;
    WriteBytes(folder.Data("Highscore.dat"), PlayersHighscores());
    c.damage(folder);
    const std::string highscoresBefore = c.filesAreFolders ? "" : ReadBytes(folder.Data("Highscore.dat"));

    EXPECT_EQ(folder.Run(ShortGame(), 3000), 0) << folder.Log();
    EXPECT_EQ(ReadState(folder.Path("first.json")).screen, "menu");
    const JsonState play = ReadState(folder.Path("play.json"));
    EXPECT_EQ(play.screen, "play");
    EXPECT_FALSE(play.enemies.empty());
    EXPECT_EQ(ReadState(folder.Path("menu.json")).screen, "menu");
    EXPECT_FALSE(fs::exists(folder.Path("late.json"))) << "Escape in the menu ends the program";
    if (c.noDataFolder) continue;
    if (c.filesAreFolders) {
      for (const char* name : {"Optionen.ini", "Save.dat", "Highscore.dat"}) EXPECT_TRUE(fs::is_directory(folder.Data(name)));
      continue;
    }

    if (!c.highscoreDamaged) {
      EXPECT_EQ(ReadBytes(folder.Data("Highscore.dat")), PlayersHighscores());
    } else {
      EXPECT_EQ(ReadBytes(folder.Data("Highscore.dat")), highscoresBefore) << "reading never rewrites the table";
    }
    // The game just left is saved whole, with its checksum.
    const std::string save = ReadBytes(folder.Data("Save.dat"));
    const DecodedSave decoded = DecodeSaveFile(save);
    EXPECT_TRUE(decoded.lengthMatches) << save.size() << " bytes";
    const std::string icon = ReadBytes(folder.Data("VarnexIcon.png"));
    ASSERT_GE(icon.size(), 4u);
    EXPECT_EQ(icon.substr(icon.size() - 4), LittleEndianBytes(Crc(save)));
    // The settings written at the end read back: the eight keys are all there.
    const std::string settings = ReadBytes(folder.Data("Optionen.ini"));
    for (const char* key : {"Musik = ", "Treffer = ", "Schuss = ", "Klicks = ", "Eintrag1 = ", "Eintrag2 = ",
                            "Anzahl = ", "Datei = "}) {
      EXPECT_NE(settings.find(key), std::string::npos) << key << " missing in\n" << settings;
    }
    EXPECT_FALSE(test_support::ReplacementLeft(folder.Data("Optionen.ini")));
  }
}

// What the player set is kept as read, however absurd, so nothing of a hand-edited file is lost.
TEST(DamagedDataFolder, AbsurdSettingsAreWrittenBackAsRead) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  GameFolder folder;
  const std::string longPath = "Varnex Data\\" + std::string(10240, 'm') + ".ogg";
  WriteBytes(folder.Data("Optionen.ini"), SettingsText(kAbsurdVolumes, "1000000", longPath));
  ASSERT_EQ(folder.Run("@20 state menu.json\n@30 key 1 down\n@32 key 1 up\n"), 0) << folder.Log();
  EXPECT_EQ(ReadState(folder.Path("menu.json")).screen, "menu");
  LoadSettings(folder.Data("Optionen.ini"));
  const Settings& s = GameSettings();
  EXPECT_EQ(s.MapCount, 1000000);
  EXPECT_EQ(s.MusicFile, longPath);
  EXPECT_EQ(s.HitVolume, 1000000);
  EXPECT_EQ(s.CompactGauges, 1);
}

}  // namespace
