// The whole game killed with SIGKILL before each system call of its file writes (the highscore
// table after a lost game, the save after Escape, the settings when the menu is left): every
// time the previous or the new file is on disk, whole and readable, and a later start does not
// take a leftover replacement file for data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/saved_game.h"
#include "kill_points.h"
#include "meta/highscore_table.h"
#include "meta/settings.h"
#include "meta/sim_run.h"

namespace {

using namespace meta_test;
using release_test::RunTraced;
using release_test::TracedRun;
using release_test::WriteWindow;
namespace fs = std::filesystem;

const std::string kClickPlay = "@5 move 0 -60\n@6 press left\n@7 release left\n";

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A resumed game without hit points, lost in its first frame with 4321 points.
void PlantLostGame(const GameFolder& folder) {
  const std::string masked = EncodeSaveFile({10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768,
                                             1, 0, 512, 0, 500, 50, 10, 0});
  WriteBytes(folder.Data("Save.dat"), masked);
  WriteBytes(folder.Data("VarnexIcon.png"), ReadBytes(folder.Path("VarnexIcon.png")) + LittleEndianBytes(Crc(masked)));
}

std::string OldHighscores() {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  lines.insert(lines.end(), {"500", "letzter", "9"});
  return MakeHighscoreFile(lines);
}

// Types "rne", Return, leaves the table with Escape and quits in the menu.
const std::string kLoseAndEnterName =
    kClickPlay + "@181 key 19 down\n@183 key 19 up\n@185 key 49 down\n@187 key 49 up\n"
                 "@189 key 18 down\n@191 key 18 up\n@200 key 28 down\n@202 key 28 up\n"
                 "@230 key 1 down\n@232 key 1 up\n@260 state menu.json\n@270 quit\n";

// Values padded so that the file the game writes back is shorter than the one it read: a
// rewrite in place that is cut short would leave old bytes behind.
const std::string kPaddedSettings =
    "; written by hand\r\n[Sound]\r\nMusik =          40\r\nTreffer =        75\r\nSchuss =         50\r\n"
    "Klicks =         25\r\n[Menue]\r\nEintrag1 =       1\r\nEintrag2 =       0\r\n[Karten]\r\n"
    "Anzahl =         7\r\n[Hintergrundmusik]\r\nDatei =          Varnex Data\\RT_Musik.ogg\r\n"
    "[Eigenes]\r\nNotiz = bleibt\r\n";

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!release_test::kCanTraceSystemCalls) GTEST_SKIP() << "system-call tracing needs x86-64 Linux";
    if (!fs::exists(VARNEX_SIM_PATH) || !fs::exists(VARNEX_GAME_DIR "/Varnex Data")) {
      GTEST_SKIP() << "varnex-sim or the staged game folder is missing";
    }
  }

  // Back to the folder as the scenario starts: no files of earlier runs, default settings.
  void ResetFolder(const std::function<void(const GameFolder&)>& prepare) {
    for (const fs::path& dir : {fs::path(folder_.Path()), fs::path(folder_.Data(""))}) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool keep = name == "Varnex Data" || (name == "VarnexIcon.png" && dir == fs::path(folder_.Path())) ||
                          name.rfind("Universe", 0) == 0 || name == "RT_Musik.ogg";
        if (!keep) fs::remove_all(entry.path());
      }
    }
    WriteBytes(folder_.Data("Optionen.ini"),
               "[Sound]\r\nMusik = 25\r\nTreffer = 75\r\nSchuss = 50\r\nKlicks = 25\r\n[Menue]\r\n"
               "Eintrag1 = 0\r\nEintrag2 = 0\r\n[Karten]\r\nAnzahl = 7\r\n[Hintergrundmusik]\r\n"
               "Datei = Varnex Data\\RT_Musik.ogg\r\n");
    prepare(folder_);
  }

  TracedRun Traced(const std::string& script, const WriteWindow& window, int killAt) {
    WriteBytes(folder_.Path("traced.script"), script);
    return RunTraced({VARNEX_SIM_PATH, "--dir", folder_.Path(), "--seed", "7", "--max-frames", "3000",
                      "--script", folder_.Path("traced.script")},
                     folder_.Path("traced.log"), window, killAt);
  }

  // Every file of the data folder with its contents.
  std::string FolderListing() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_.Data(""))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Universe", 0) == 0 || name == "RT_Musik.ogg") continue;
      files.push_back(name + "\n" + ReadBytes(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    std::string listing;
    for (const std::string& f : files) listing += f + "\n";
    return listing;
  }

  // The data files a scenario watches, as they are now (missing = empty optional).
  std::vector<std::pair<bool, std::string>> Snapshot(const std::vector<std::string>& names) const {
    std::vector<std::pair<bool, std::string>> files;
    for (const std::string& name : names) files.push_back({fs::exists(folder_.Data(name)), ReadBytes(folder_.Data(name))});
    return files;
  }

  // Runs the scenario once to its end (the new files), then kills it before every system call
  // of the write and once after it. check(killPoint, survivors) judges what was left; `later`
  // then starts the game again in that folder.
  void KillThroughWrite(const std::function<void(const GameFolder&)>& prepare, const std::string& script,
                        const WriteWindow& window, const std::vector<std::string>& watched,
                        const std::function<void(int killAt)>& later) {
    ResetFolder(prepare);
    before_ = Snapshot(watched);
    const TracedRun reference = Traced(script, window, -1);
    ASSERT_TRUE(reference.started);
    ASSERT_TRUE(reference.exited && reference.exitCode == 0) << ReadBytes(folder_.Path("traced.log"));
    ASSERT_TRUE(reference.windowSeen) << "the write never started";
    after_ = Snapshot(watched);
    ASSERT_NE(before_, after_) << "the scenario must change the files";
    // The sanitized build takes every third point to stay quick; the points are deterministic.
    const int stride = VARNEX_SANITIZED ? 3 : 1;
    const int points = reference.callsInWindow + (reference.windowEnded ? 1 : 0);
    std::set<std::string> tried;
    for (int killAt = 0; killAt < points; killAt += stride) {
      SCOPED_TRACE("killed before system call " + std::to_string(killAt) + " of " + std::to_string(points));
      ResetFolder(prepare);
      const TracedRun run = Traced(script, window, killAt);
      ASSERT_TRUE(run.killed) << ReadBytes(folder_.Path("traced.log"));
      const auto left = Snapshot(watched);
      for (size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(watched[i]);
        EXPECT_TRUE(left[i] == before_[i] || left[i] == after_[i]) << left[i].second.size() << " bytes";
      }
      survivors_ = left;
      // A later start is deterministic: each distinct folder it can find is tried once.
      if (!tried.insert(FolderListing()).second) continue;
      later(killAt);
      if (HasFatalFailure()) return;
    }
    std::printf("killed at %d points of the write; %zu different folders started again\n", (points + stride - 1) / stride,
                tried.size());
  }

  GameFolder folder_;
  std::vector<std::pair<bool, std::string>> before_, after_, survivors_;
};

TEST_F(CrashSafety, HighscoreTableAfterALostGame) {
  auto prepare = [](const GameFolder& folder) {
    PlantLostGame(folder);
    WriteBytes(folder.Data("Highscore.dat"), OldHighscores());
  };
  KillThroughWrite(prepare, kLoseAndEnterName, {"Highscore.dat", 1, "Highscore.dat", 1}, {"Highscore.dat"},
                   [&](int) {
    const auto rows = DecodeHighscoreFile(survivors_[0].second);
    EXPECT_EQ(rows[0].score, 10000);
    EXPECT_EQ(rows[0].name, "p0");
    const bool alreadyIn = survivors_[0] == after_[0];
    // Played again to its end: the table read is the surviving file, never the leftover.
    PlantLostGame(folder_);
    ASSERT_EQ(folder_.Run(kLoseAndEnterName), 0) << folder_.Log();
    EXPECT_EQ(ReadState(folder_.Path("menu.json")).screen, "menu");
    const auto table = DecodeHighscoreFile(ReadBytes(folder_.Data("Highscore.dat")));
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; }));
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const HighscoreEntry& e) { return e.score == 4321 && e.name == "rne"; }),
              alreadyIn ? 2 : 1);
    EXPECT_EQ(table[0].name, "p0");
  });
}

TEST_F(CrashSafety, SavedGameAfterEscape) {
  // An earlier save was resumed: its icon copy with the old checksum is still there.
  auto prepare = [](const GameFolder& folder) {
    WriteBytes(folder.Data("VarnexIcon.png"), ReadBytes(folder.Path("VarnexIcon.png")) + "\x01\x02\x03\x04");
  };
  std::string script = kClickPlay;
  for (int f = 130, dx = 37; f < 280; f += 8, dx = -dx) {
    script += "@" + std::to_string(f) + " move " + std::to_string(dx) + " 0\n@" + std::to_string(f + 1) +
              " press left\n@" + std::to_string(f + 2) + " release left\n";
  }
  script += "@300 key 1 down\n@302 key 1 up\n@600 quit\n";
  std::string resume = kClickPlay;
  for (int f = 60; f <= 200; ++f) resume += "@" + std::to_string(f) + " state r" + std::to_string(f) + ".json\n";
  resume += "@201 quit\n";

  KillThroughWrite(prepare, script, {"Save.dat", 1, "VarnexIcon.png", 1}, {"Save.dat", "VarnexIcon.png"}, [&](int) {
    const auto& [saveThere, save] = survivors_[0];
    const auto& icon = survivors_[1].second;
    if (saveThere) {
      // The game's own reader takes the surviving save whole.
      SavedGame decoded;
      EXPECT_EQ(DecodeSavedGame(XorAll(save, kFileMask), &decoded), 1);
    }
    const bool complete = saveThere && icon.size() >= 4 && icon.substr(icon.size() - 4) == LittleEndianBytes(Crc(save));
    EXPECT_EQ(complete, survivors_ == after_);
    // The next game resumes the new save when it is complete, else starts anew.
    ASSERT_EQ(folder_.Run(resume), 0) << folder_.Log();
    JsonState loaded;
    for (int f = 60; f <= 200; ++f) {
      const JsonState s = ReadState(folder_.Path("r" + std::to_string(f) + ".json"));
      if (s.screen == "loading") loaded = s;
    }
    ASSERT_TRUE(loaded.present);
    if (complete) {
      EXPECT_EQ(loaded.score, DecodeSaveFile(after_[0].second).header[4]);
      EXPECT_EQ(loaded.enemies, DecodeSaveFile(after_[0].second).enemies);
    } else {
      EXPECT_EQ(loaded.score, 0);
      EXPECT_EQ(loaded.hitPoints, 100);
      EXPECT_EQ(loaded.enemies.size(), 4u);
    }
  });
}

TEST_F(CrashSafety, SettingsWhenTheMenuIsLeft) {
  auto prepare = [](const GameFolder& folder) { WriteBytes(folder.Data("Optionen.ini"), kPaddedSettings); };
  const std::string script = "@20 key 1 down\n@22 key 1 up\n";
  // The settings are opened for writing once at start-up (read) and again to write them.
  KillThroughWrite(prepare, script, {"Optionen.ini", 2, "Optionen.ini", 1}, {"Optionen.ini"}, [&](int) {
    // The game's own reader finds the player's values in what survived.
    LoadSettings(folder_.Data("Optionen.ini"));
    EXPECT_EQ(GameSettings().MusicVolume, 40);
    EXPECT_EQ(GameSettings().CompactGauges, 1);
    EXPECT_EQ(GameSettings().MapCount, 7);
    EXPECT_EQ(GameSettings().MusicFile, "Varnex Data\\RT_Musik.ogg");
    // A later start reaches the menu and writes the same file again, leftovers or not.
    ASSERT_EQ(folder_.Run("@20 state menu.json\n@30 key 1 down\n@32 key 1 up\n"), 0) << folder_.Log();
    EXPECT_EQ(ReadState(folder_.Path("menu.json")).screen, "menu");
    EXPECT_EQ(ReadBytes(folder_.Data("Optionen.ini")), after_[0].second);
    EXPECT_NE(ReadBytes(folder_.Data("Optionen.ini")).find("Notiz = bleibt"), std::string::npos);
  });
}

}  // namespace
