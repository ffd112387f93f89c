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
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

#include "game/saved_game_format.h"
#include "kill_points.h"
#include "meta/highscore_table.h"
#include "shell/settings.h"
#include "support/sim_run.h"
#include "scenarios.h"

namespace {

using namespace meta_test;
using namespace release_test;
using release_test::RunTraced;
using release_test::TracedRun;
using release_test::WriteWindow;
namespace fs = std::filesystem;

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
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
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
    WriteBytes(folder_.Data("Optionen.ini"), test_support::kDefaultSettings);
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
      // The replays are named after the time they were recorded: not part of what a start finds.
      if (name.rfind("Universe", 0) == 0 || name == "RT_Musik.ogg" || name == "Replays") continue;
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

  // Once a kill point leaves a save the next game resumes, every later one must too: the new
  // save is never lost again after the point where its two files were whole.
  bool resumedEarlier = false;
  // The write ends when the old save kept as "Save.dat.old" goes, after both renames (its first
  // removal clears the name before the write).
  KillThroughWrite(prepare, script, {"Save.dat", 1, "Save.dat.old", 2, true}, {"Save.dat", "VarnexIcon.png"}, [&](int) {
    const auto& [saveThere, save] = survivors_[0];
    const auto& icon = survivors_[1].second;
    // Killed between the two renames: the new save is in place, its checksum still beside it.
    const bool split = saveThere && save == after_[0].second && survivors_[1] == before_[1];
    if (saveThere) {
      // The game's own reader takes the surviving save whole.
      SavedGame decoded;
      EXPECT_TRUE(DecodeSavedGame(XorAll(save, kFileMask), &decoded));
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
    const DecodedSave newSave = DecodeSaveFile(after_[0].second);
    const bool resumed = loaded.score == newSave.header[4] && loaded.enemies == newSave.enemies;
    if (complete || split || resumedEarlier) {
      EXPECT_TRUE(resumed) << (split ? "the pair split between its renames" : "");
    }
    if (!resumed) {
      EXPECT_EQ(loaded.score, 0);
      EXPECT_EQ(loaded.hitPoints, 100);
      EXPECT_EQ(loaded.enemies.size(), 4u);
    }
    resumedEarlier = resumedEarlier || resumed;
    // Nothing of the write is left behind for a later start to trip over.
    EXPECT_FALSE(test_support::ReplacementLeft(folder_.Data("Save.dat")));
    EXPECT_FALSE(test_support::ReplacementLeft(folder_.Data("VarnexIcon.png")));
    EXPECT_FALSE(fs::exists(folder_.Data("Save.dat.old")));
  });
  EXPECT_TRUE(resumedEarlier);
}

// A checksum copy that cannot be replaced (a read-only bind mount over it here, as an immutable
// file or another owner's would be): the save fails and says so, and the pair on disk stays
// whole, so the next game finds no split pair to delete.
TEST_F(CrashSafety, SaveWithACheckSumCopyThatCannotBeReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only bind mount over the checksum copy needs root (CI runs as root)";
  ResetFolder([](const GameFolder&) {});
  // The planted save is resumed with hit points, so that the game goes on until Escape.
  PlantSave(folder_, {1, 0, 100, 0, 4321, 0, 3, 0, 0, 0, 0, 0, 4400, 5, 6, 0, -768, 1, 0, 512, 0, 300, 50, 10, 0});
  const std::string icon = folder_.Data("VarnexIcon.png");
  const std::string iconBefore = ReadBytes(icon);
  if (mount(icon.c_str(), icon.c_str(), nullptr, MS_BIND, nullptr) != 0) GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
  const bool readOnly = mount(nullptr, icon.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  const int code = readOnly ? folder_.Run(kClickPlay + "@300 key 1 down\n@302 key 1 up\n@700 state menu.json\n@710 quit\n") : -1;
  umount2(icon.c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly) << std::strerror(errno);
  ASSERT_EQ(code, 0) << folder_.Log();
  EXPECT_NE(folder_.Log().find("nicht gespeichert"), std::string::npos) << folder_.Log();
  EXPECT_EQ(ReadBytes(icon), iconBefore);
  // Whole: no save, or one whose checksum is the copy's.
  if (fs::exists(folder_.Data("Save.dat"))) {
    EXPECT_EQ(iconBefore.substr(iconBefore.size() - 4), LittleEndianBytes(Crc(ReadBytes(folder_.Data("Save.dat")))))
        << "the save was split from its checksum";
  }
  EXPECT_FALSE(test_support::ReplacementLeft(folder_.Data("Save.dat")));
  EXPECT_FALSE(test_support::ReplacementLeft(folder_.Data("VarnexIcon.png")));
  EXPECT_FALSE(fs::exists(folder_.Data("Save.dat.old")));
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

// What a power cut needs (the kills above cannot show it): every player file is written to a
// replacement created exclusively and never through a link, synced before the rename onto the
// file, and the folder synced after it. strace -y names the file behind every descriptor.
TEST_F(CrashSafety, EveryWriteIsSyncedBeforeItsRenameAndTheFolderAfter) {
  if (test_support::RunProcess({"strace", "-V"}, {folder_.Path()}).exitCode != 0) GTEST_SKIP() << "strace is not installed (scripts/install-deps installs it)";
  auto traced = [&](const std::string& script) {
    WriteBytes(folder_.Path("traced.script"), script);
    // LeakSanitizer cannot stop the world of a traced process.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    test_support::ProcessOptions options(folder_.Path(), folder_.Path("traced.log"));
    options.set = {{"ASAN_OPTIONS", std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0"}};
    const test_support::ProcessResult run = test_support::RunProcess(
        {"strace", "-f", "-y", "-qq", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2", "-o",
         folder_.Path("strace.log"), VARNEX_SIM_PATH, "--dir", folder_.Path(), "--seed", "7", "--max-frames", "3000",
         "--script", folder_.Path("traced.script")},
        options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(folder_.Path("strace.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  auto check = [](const std::vector<std::string>& lines, const std::string& name) {
    SCOPED_TRACE(name);
    // The replacement's name ends with the writer's process number.
    const std::string prefix = "\"Varnex Data/" + name + ".new.";
    std::string replacement;
    auto has = [](const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; };
    size_t created = lines.size(), synced = lines.size(), renamed = lines.size(), folderSynced = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (has(l, "openat(") && has(l, prefix) && has(l, "O_CREAT")) {
        created = i;
        const size_t from = l.find(prefix) + 1;
        replacement = l.substr(from, l.find('"', from) - from);
      }
      if (created < i && synced == lines.size() && (has(l, "fsync(") || has(l, "fdatasync(")) && has(l, replacement + ">")) synced = i;
      if (synced < i && renamed == lines.size() && has(l, "rename") && has(l, "\"" + replacement + "\", \"")) renamed = i;
      if (renamed < i && folderSynced == lines.size() && has(l, "fsync(") && has(l, "/Varnex Data>)")) folderSynced = i;
    }
    ASSERT_LT(created, lines.size()) << "no replacement file was created";
    EXPECT_NE(lines[created].find("O_EXCL"), std::string::npos) << lines[created];
    EXPECT_NE(lines[created].find("O_NOFOLLOW"), std::string::npos) << lines[created];
    ASSERT_LT(synced, lines.size()) << "the replacement was never synced";
    ASSERT_LT(renamed, lines.size()) << "no rename after the sync";
    EXPECT_NE(lines[renamed].find("= 0"), std::string::npos) << lines[renamed];
    EXPECT_LT(folderSynced, lines.size()) << "the folder was not synced after the rename";
  };

  ResetFolder([](const GameFolder& folder) {
    PlantLostGame(folder);
    WriteBytes(folder.Data("Highscore.dat"), OldHighscores());
  });
  const std::vector<std::string> lost = traced(kLoseAndEnterName);
  check(lost, "Highscore.dat");

  ResetFolder([](const GameFolder&) {});
  const std::vector<std::string> saved = traced(kClickPlay + "@120 key 1 down\n@122 key 1 up\n@400 key 1 down\n@402 key 1 up\n");
  check(saved, "Save.dat");
  check(saved, "VarnexIcon.png");
  check(saved, "Optionen.ini");
}

}  // namespace
