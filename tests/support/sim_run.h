#pragma once
// Runs varnex-sim with a script in a copy of the staged working folder, and reads what it left:
// the state snapshots and the game's own files, decoded here independently of the game's code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "support/player_files.h"
#include "support/default_settings.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/state_json.h"

namespace meta_test {

namespace fs = std::filesystem;

using test_support::JsonEnemy;
using test_support::JsonInt;
using test_support::JsonShot;
using test_support::JsonState;
using test_support::ReadState;

// A temporary copy of the staged game folder (executable's data folder and icon), without
// leftovers of a player's runs, with the program's icon and default settings.
class GameFolder {
 public:
  GameFolder() {
    EXPECT_TRUE(test_support::StagedGameAndSimPresent());
    test_support::CopyStagedGame(temp_.path());
    for (const char* name : {"Save.dat", "VarnexIcon.png", "Highscore.dat"}) fs::remove(Data(name));
    if (!fs::exists(Path("VarnexIcon.png"))) WriteBytes(Path("VarnexIcon.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "icon");
    if (!fs::exists(Data("Optionen.ini"))) WriteBytes(Data("Optionen.ini"), test_support::kDefaultSettings);
  }
  std::string Path(const std::string& name = "") const { return temp_.path() + "/" + name; }
  std::string Data(const std::string& name) const { return temp_.path() + "/Varnex Data/" + name; }

  // Runs the game with the script (seed 7); answers the exit status (-1 when it did not exit).
  // killAfterSeconds > 0: a run still going then is killed, and answered as -1.
  int Run(const std::string& script, int maxFrames = 3000, int killAfterSeconds = 0) const {
    const std::string scriptPath = Path("run.script");
    WriteBytes(scriptPath, script);
    test_support::ProcessOptions options(temp_.path(), Path("sim.log"));
    options.killAfterSeconds = killAfterSeconds;
    return test_support::RunSim({"--dir", temp_.path(), "--seed", "7", "--max-frames", std::to_string(maxFrames),
                                 "--script", scriptPath},
                                options)
        .exitCode;
  }
  std::string Log() const { return ReadBytes(Path("sim.log")); }

 private:
  TempFolder temp_;
};

// --- Save.dat ------------------------------------------------------------------------------------

struct DecodedSave {
  std::vector<int32_t> header;  // the 20 header values in file order
  std::vector<JsonEnemy> enemies;
  std::vector<JsonShot> shots;
  bool lengthMatches = false;
};

inline int32_t LittleEndianAt(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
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
  if (plain.size() < 80) return d;
  for (int i = 0; i < 20; ++i) d.header.push_back(LittleEndianAt(plain, 4 * i));
  const int64_t e = d.header[17], n = d.header[18];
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
  for (int32_t v : values) plain += LittleEndianBytes(static_cast<uint32_t>(v));
  return XorAll(plain, 0x6B);
}

inline uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline void ExpectIconCarriesChecksum(const GameFolder& folder) {
  const std::string icon = ReadBytes(folder.Data("VarnexIcon.png"));
  ASSERT_GE(icon.size(), 4u);
  EXPECT_EQ(icon.substr(0, icon.size() - 4), ReadBytes(folder.Path("VarnexIcon.png")));
  EXPECT_EQ(icon.substr(icon.size() - 4), LittleEndianBytes(Crc(ReadBytes(folder.Data("Save.dat")))));
}

// A save written by hand in the stored format, with its checksum in the icon copy.
inline void PlantSave(const GameFolder& folder, const std::vector<int32_t>& values) {
  const std::string masked = EncodeSaveFile(values);
  WriteBytes(folder.Data("Save.dat"), masked);
  WriteBytes(folder.Data("VarnexIcon.png"), ReadBytes(folder.Path("VarnexIcon.png")) + LittleEndianBytes(Crc(masked)));
}

// A resumed save without hit points, lost in its first frame with 4321 points, and a full table
// of ten rows (10000 down to 1000) that those points enter; no replays yet.
inline void PlantLostGameAndTable(const GameFolder& folder) {
  PlantSave(folder, {10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512, 0, 500, 50, 10, 0});
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  WriteBytes(folder.Data("Highscore.dat"), MakeHighscoreFile(lines));
  fs::remove_all(folder.Data("Replays"));
}

// The menu's "spielen" button: the pointer starts at (512, 350), the button spans y 250-329.
inline const std::string kClickPlay = "@5 move 0 -60\n@6 press left\n@7 release left\n";

}  // namespace meta_test
