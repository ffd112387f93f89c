/*
 * Makes a private copy of the staged game folder, runs the simulator there with a script, and
 * decodes what the run leaves. GameFolder owns a TempFolder, so the copy is removed along with it.
 * Snapshots are read with regular expressions that expect the output's exact key order. A save is
 * 20 little-endian 32-bit header values, then five values per enemy and six per shot, all
 * XOR-masked; its CRC-32 is appended to the data folder's icon copy.
 */
#pragma once
// Runs varnex-sim with a script in a copy of the staged working folder, and reads what it left:
// the state snapshots and the game's own files, decoded here independently of the game's code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <zlib.h>

#include "meta_test_util.h"

namespace meta_test {

namespace fs = std::filesystem;

// A temporary copy of the staged game folder (executable's data folder and icon).
class GameFolder {
 public:
  GameFolder() {
    fs::copy(VARNEX_GAME_DIR "/Varnex Data", fs::path(temp_.path()) / "Varnex Data",
             fs::copy_options::recursive);
    if (fs::exists(VARNEX_GAME_DIR "/VarnexIcon.png")) {
      fs::copy_file(VARNEX_GAME_DIR "/VarnexIcon.png", fs::path(temp_.path()) / "VarnexIcon.png");
    }
    // A test starts without leftovers of a player's runs, with the program's icon and settings.
    for (const char* name : {"Save.dat", "VarnexIcon.png", "Highscore.dat"}) fs::remove(Data(name));
    // Written only when the staged folder had no top-level icon, so PlantSave and
    // ExpectIconCarriesChecksum have a file to read.
    if (!fs::exists(Path("VarnexIcon.png"))) WriteBytes(Path("VarnexIcon.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "icon");
    // Settings are written only when the copy brought none, so staged settings stay as they are.
    if (!fs::exists(Data("Optionen.ini"))) {
      WriteBytes(Data("Optionen.ini"),
                 "[Sound]\r\nMusik = 25\r\nTreffer = 75\r\nSchuss = 50\r\nKlicks = 25\r\n[Menue]\r\n"
                 "Eintrag1 = 0\r\nEintrag2 = 0\r\n[Karten]\r\nAnzahl = 7\r\n[Hintergrundmusik]\r\n"
                 "Datei = Varnex Data\\RT_Musik.ogg\r\n");
    }
  }
  std::string Path(const std::string& name = "") const { return temp_.path() + "/" + name; }
  std::string Data(const std::string& name) const { return temp_.path() + "/Varnex Data/" + name; }

  // Runs the game with the script; answers the exit status (-1 when it did not exit).
  int Run(const std::string& script, int maxFrames = 3000) const {
    const std::string scriptPath = Path("run.script");
    WriteBytes(scriptPath, script);
    // Each path is wrapped in single quotes for the shell, the seed is always 7, and all output
    // goes to sim.log for Log().
    const std::string command = std::string("'") + VARNEX_SIM_PATH + "' --dir '" + temp_.path() +
                                "' --seed 7 --max-frames " + std::to_string(maxFrames) +
                                " --script '" + scriptPath + "' > '" + Path("sim.log") + "' 2>&1";
    const int status = std::system(command.c_str());
    // A run ended by a signal, or any status that is not a normal exit, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const { return ReadBytes(Path("sim.log")); }

 private:
  TempFolder temp_;
};

// --- State snapshots ---------------------------------------------------------------------------

struct JsonEnemy {
  int type, x, y, hitPoints, shield;
  bool operator==(const JsonEnemy&) const = default;
};
struct JsonShot {
  int x, y, kind, fallSpeed, damage, homing;
  bool operator==(const JsonShot&) const = default;
};
struct JsonState {
  // Stays false when the snapshot file is missing or empty, and every other field then keeps its
  // zero default.
  bool present = false;
  std::string screen;
  int score = 0, level = 0, hitPoints = 0, shield = 0, missiles = 0, missileRecharge = 0;
  int spawnStage = 0, nextBossScore = 0, doubleScoreFrames = 0;
  int itemX = 0, itemY = 0, itemKind = 0, pointerX = 0;
  std::vector<JsonEnemy> enemies;
  std::vector<JsonShot> shots;
};

// pattern is a regex, so braces in it must be escaped; the first match wins, and an absent key
// gives -999999 rather than a zero.
inline int JsonInt(const std::string& text, const std::string& pattern) {
  std::smatch match;
  const std::regex re(pattern + "(-?[0-9]+)");
  return std::regex_search(text, match, re) ? std::stoi(match[1].str()) : -999999;
}

inline JsonState ReadState(const std::string& path) {
  JsonState s;
  const std::string text = ReadBytes(path);
  if (text.empty()) return s;
  s.present = true;
  std::smatch match;
  if (std::regex_search(text, match, std::regex("\"screen\":\"([a-z]*)\""))) s.screen = match[1];
  s.score = JsonInt(text, "\"score\":");
  s.level = JsonInt(text, "\"level\":");
  s.hitPoints = JsonInt(text, "\"hitPoints\":");
  s.shield = JsonInt(text, "\"shield\":");
  s.missiles = JsonInt(text, "\"missiles\":");
  s.missileRecharge = JsonInt(text, "\"missileRecharge\":");
  s.spawnStage = JsonInt(text, "\"spawnStage\":");
  s.nextBossScore = JsonInt(text, "\"nextBossScore\":");
  s.doubleScoreFrames = JsonInt(text, "\"doubleScoreFrames\":");
  s.itemX = JsonInt(text, "\"item\":\\{\"x\":");
  // The x value is skipped with its own pattern, so the y read is the item's and not the first y
  // anywhere.
  s.itemY = JsonInt(text, "\"item\":\\{\"x\":-?[0-9]+,\"y\":");
  s.itemKind = JsonInt(text, "\"kind\":");
  s.pointerX = JsonInt(text, "\"pointer\":\\{\"x\":");
  const size_t enemiesAt = text.find("\"enemies\":");
  const size_t shotsAt = text.find("\"shots\":");
  // Enemies are searched only between the enemies and shots keys, so no shot record can match the
  // enemy pattern.
  const std::string enemies = text.substr(enemiesAt, shotsAt - enemiesAt);
  const std::string shots = text.substr(shotsAt);
  // Keys must appear in exactly this order with no spaces; a record of another shape is skipped
  // rather than failing.
  const std::regex enemy(
      "\\{\"type\":(-?\\d+),\"x\":(-?\\d+),\"y\":(-?\\d+),\"hitPoints\":(-?\\d+),\"shield\":(-?\\d+)\\}");
  for (auto it = std::sregex_iterator(enemies.begin(), enemies.end(), enemy); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    s.enemies.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  }
  const std::regex shot(
      "\\{\"x\":(-?\\d+),\"y\":(-?\\d+),\"kind\":(-?\\d+),\"fallSpeed\":(-?\\d+),\"damage\":(-?\\d+),"
      "\"homing\":(-?\\d+)\\}");
  for (auto it = std::sregex_iterator(shots.begin(), shots.end(), shot); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    s.shots.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                       std::stoi(m[5]), std::stoi(m[6])});
  }
  return s;
}

// --- Save.dat ------------------------------------------------------------------------------------

struct DecodedSave {
  // header[17] is the enemy count and header[18] the shot count.
  std::vector<int32_t> header;  // the 20 header values in file order
  std::vector<JsonEnemy> enemies;
  std::vector<JsonShot> shots;
  bool lengthMatches = false;
};

inline int32_t LittleEndianAt(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  // Bytes are folded from the highest to the lowest, so bytes 28 00 00 00 give 0x28 = 40.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<int32_t>(v);
}

inline std::string LittleEndianBytes(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

inline DecodedSave DecodeSaveFile(const std::string& masked) {
  DecodedSave d;
  const std::string plain = XorAll(masked, 0x6B);
  // Fewer than 80 bytes cannot hold the header, so the result keeps an empty header and
  // lengthMatches false.
  if (plain.size() < 80) return d;
  for (int i = 0; i < 20; ++i) d.header.push_back(LittleEndianAt(plain, 4 * i));
  const int64_t e = d.header[17], n = d.header[18];
  // Counts are widened to 64 bits so 4 * (20 + 5e + 6n) cannot overflow; 40 enemies and no shots
  // need 4 * 220 = 880 bytes. Records are read only when this holds.
  d.lengthMatches = e >= 0 && n >= 0 && static_cast<int64_t>(plain.size()) == 4 * (20 + 5 * e + 6 * n);
  if (!d.lengthMatches) return d;
  size_t at = 80;
  auto next = [&] {
    const int32_t v = LittleEndianAt(plain, at);
    at += 4;
    return v;
  };
  for (int64_t i = 0; i < e; ++i) d.enemies.push_back({next(), next(), next(), next(), next()});
  for (int64_t i = 0; i < n; ++i) d.shots.push_back({next(), next(), next(), next(), next(), next()});
  return d;
}

inline std::string EncodeSaveFile(const std::vector<int32_t>& values) {
  std::string plain;
  // Values are written as given, with no count check, so a test can plant a save whose counts
  // disagree with its length.
  for (int32_t v : values) plain += LittleEndianBytes(static_cast<uint32_t>(v));
  return XorAll(plain, 0x6B);
}

inline uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline void ExpectIconCarriesChecksum(const GameFolder& folder) {
  const std::string icon = ReadBytes(folder.Data("VarnexIcon.png"));
  // ASSERT returns from this helper, so a short icon skips the checks below.
  ASSERT_GE(icon.size(), 4u);
  EXPECT_EQ(icon.substr(0, icon.size() - 4), ReadBytes(folder.Path("VarnexIcon.png")));
  // The checksum covers Save.dat as stored, still masked, and is compared in little-endian order.
  EXPECT_EQ(icon.substr(icon.size() - 4), LittleEndianBytes(Crc(ReadBytes(folder.Data("Save.dat")))));
}

// A save written by hand in the stored format, with its checksum in the icon copy.
inline void PlantSave(const GameFolder& folder, const std::vector<int32_t>& values) {
  const std::string masked = EncodeSaveFile(values);
  WriteBytes(folder.Data("Save.dat"), masked);
  WriteBytes(folder.Data("VarnexIcon.png"), ReadBytes(folder.Path("VarnexIcon.png")) + LittleEndianBytes(Crc(masked)));
}

// The menu's "spielen" button: the pointer starts at (512, 350), the button spans y 250-329.
inline const std::string kClickPlay = "@5 move 0 -60\n@6 press left\n@7 release left\n";

}  // namespace meta_test
