// Whole-game runs of varnex-sim: a game left with Escape is saved and resumed once, damaged or
// unprotected saves are not resumed, a focus loss saves quietly, writes the settings and ends
// the program, and a lost game with a qualifying score enters the typed name into Highscore.dat.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sim_run.h"

namespace {

using namespace meta_test;

std::string StatesEveryFrame(int from, int to, const std::string& prefix) {
  std::string script;
  for (int f = from; f <= to; ++f) script += "@" + std::to_string(f) + " state " + prefix + std::to_string(f) + ".json\n";
  return script;
}

// The last snapshot of the loading screen in the series (the restored or new game before its
// first frame), and the first two of play.
struct LoadingSeries {
  JsonState lastLoading;
  std::vector<JsonState> play;
};
LoadingSeries ReadSeries(const GameFolder& folder, int from, int to, const std::string& prefix) {
  LoadingSeries series;
  for (int f = from; f <= to; ++f) {
    JsonState s = ReadState(folder.Path(prefix + std::to_string(f) + ".json"));
    if (s.screen == "loading") series.lastLoading = s;
    if (s.screen == "play") series.play.push_back(s);
  }
  return series;
}

// The state checked against Save.dat's header (value positions as stored).
void ExpectHeaderMatches(const DecodedSave& save, const JsonState& state) {
  ASSERT_EQ(save.header.size(), 20u);
  EXPECT_EQ(save.header[0], state.level);
  EXPECT_EQ(save.header[2], state.hitPoints);
  EXPECT_EQ(save.header[3], state.shield);
  EXPECT_EQ(save.header[4], state.score);
  EXPECT_EQ(static_cast<int16_t>(save.header[5]), state.missileRecharge);
  EXPECT_EQ(save.header[6], state.missiles);
  EXPECT_EQ(save.header[8], state.itemKind);
  EXPECT_EQ(save.header[9], state.doubleScoreFrames);
  EXPECT_EQ(save.header[10], state.itemX);
  EXPECT_EQ(save.header[11], state.itemY);
  EXPECT_EQ(save.header[12], state.nextBossScore);
  EXPECT_EQ(save.header[17], static_cast<int32_t>(state.enemies.size()));
  EXPECT_EQ(save.header[18], static_cast<int32_t>(state.shots.size()));
  EXPECT_EQ(save.header[19], state.pointerX);
}

void ExpectRestored(const JsonState& restored, const JsonState& saved) {
  ASSERT_TRUE(restored.present);
  EXPECT_EQ(restored.score, saved.score);
  EXPECT_EQ(restored.level, saved.level);
  EXPECT_EQ(restored.hitPoints, saved.hitPoints);
  EXPECT_EQ(restored.shield, saved.shield);
  EXPECT_EQ(restored.missiles, saved.missiles);
  EXPECT_EQ(restored.missileRecharge, saved.missileRecharge);
  EXPECT_EQ(restored.itemX, saved.itemX);
  EXPECT_EQ(restored.itemY, saved.itemY);
  EXPECT_EQ(restored.itemKind, saved.itemKind);
  EXPECT_EQ(restored.nextBossScore, saved.nextBossScore);
  EXPECT_EQ(restored.doubleScoreFrames, saved.doubleScoreFrames);
  EXPECT_EQ(restored.enemies, saved.enemies);
  EXPECT_EQ(restored.shots, saved.shots);
  EXPECT_EQ(restored.spawnStage, static_cast<int>(saved.enemies.size()));
}

// The icon copy is the program's icon followed by the CRC-32 of the masked Save.dat.
class SimRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  }
  GameFolder folder_;
};

TEST_F(SimRun, EscapeSavesAndTheNextGameResumesItOnce) {
  // Run 1: play with some clicks and moves, then Escape.
  std::string play = kClickPlay;
  for (int f = 130, dx = 37; f < 400; f += 8, dx = -dx) {
    play += "@" + std::to_string(f) + " move " + std::to_string(dx) + " 0\n";
    play += "@" + std::to_string(f + 1) + " press left\n@" + std::to_string(f + 2) + " release left\n";
  }
  play += "@420 key 1 down\n@422 key 1 up\n@423 state saved.json\n@700 state after.json\n@701 quit\n";
  ASSERT_EQ(folder_.Run(play), 0) << folder_.Log();

  const JsonState saved = ReadState(folder_.Path("saved.json"));
  ASSERT_EQ(saved.screen, "saving");
  EXPECT_EQ(ReadState(folder_.Path("after.json")).screen, "menu");
  ASSERT_FALSE(saved.enemies.empty());
  ASSERT_FALSE(saved.shots.empty()) << "the script should leave shots in flight";
  const std::string firstSave = ReadBytes(folder_.Data("Save.dat"));
  const DecodedSave first = DecodeSaveFile(firstSave);
  ASSERT_TRUE(first.lengthMatches) << firstSave.size() << " bytes";
  EXPECT_EQ(firstSave.size(), 4 * (20 + 5 * saved.enemies.size() + 6 * saved.shots.size()));
  ExpectHeaderMatches(first, saved);
  EXPECT_EQ(first.enemies, saved.enemies);
  EXPECT_EQ(first.shots, saved.shots);
  ExpectIconCarriesChecksum(folder_);

  // Run 2: the next game resumes it, then is left again a few frames into play.
  std::string resume = kClickPlay + StatesEveryFrame(8, 200, "r");
  resume += "@230 key 1 down\n@232 key 1 up\n@500 quit\n";
  ASSERT_EQ(folder_.Run(resume), 0) << folder_.Log();
  const LoadingSeries series = ReadSeries(folder_, 8, 200, "r");
  ExpectRestored(series.lastLoading, saved);
  ASSERT_GE(series.play.size(), 2u);
  // The pointer takes the stored x with the first poll of play.
  EXPECT_EQ(series.play[1].pointerX, saved.pointerX);

  // The second save holds the same backdrop pictures a few pixels further on.
  const DecodedSave second = DecodeSaveFile(ReadBytes(folder_.Data("Save.dat")));
  ASSERT_TRUE(second.lengthMatches);
  EXPECT_EQ(second.header[13], first.header[13]);
  EXPECT_EQ(second.header[14], first.header[14]);
  EXPECT_NEAR(second.header[15], first.header[15], 120);
  EXPECT_NEAR(second.header[16], first.header[16], 120);
  EXPECT_EQ(second.header[19], first.header[19]);

  // Run 3: resumed once more, then quit during play: the save is gone once it has been read.
  ASSERT_EQ(folder_.Run(kClickPlay + StatesEveryFrame(100, 200, "q") + "@201 quit\n"), 0) << folder_.Log();
  EXPECT_EQ(ReadSeries(folder_, 100, 200, "q").lastLoading.score, second.header[4]);
  EXPECT_FALSE(std::filesystem::exists(folder_.Data("Save.dat")));
  EXPECT_TRUE(std::filesystem::exists(folder_.Data("VarnexIcon.png")));
}

TEST_F(SimRun, DamagedOrUnprotectedSavesStartANewGame) {
  std::vector<int32_t> values = {3, 0, 80, 40, 260, 0, 0, 0, 2, 0, 100, 200, 300, 1, 2, 0, -768, 1, 0, 400,
                                 5, 600, 100, 30, 10};
  struct Case {
    const char* what;
    bool removeIcon;
    bool changeByte;
    bool saveStays;
  };
  const Case cases[] = {{"changed byte", false, true, false}, {"missing icon copy", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantSave(folder_, values);
    if (c.removeIcon) std::filesystem::remove(folder_.Data("VarnexIcon.png"));
    if (c.changeByte) {
      std::string bytes = ReadBytes(folder_.Data("Save.dat"));
      bytes[17] = static_cast<char>(bytes[17] ^ 0x10);
      WriteBytes(folder_.Data("Save.dat"), bytes);
    }
    const std::string planted = ReadBytes(folder_.Data("Save.dat"));
    ASSERT_EQ(folder_.Run(kClickPlay + StatesEveryFrame(60, 200, "n") + "@201 quit\n"), 0) << folder_.Log();
    const JsonState fresh = ReadSeries(folder_, 60, 200, "n").lastLoading;
    ASSERT_TRUE(fresh.present);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.hitPoints, 100);
    ASSERT_EQ(fresh.enemies.size(), 4u);
    for (const JsonEnemy& e : fresh.enemies) EXPECT_EQ(e.type, 0);
    EXPECT_EQ(std::filesystem::exists(folder_.Data("Save.dat")), c.saveStays);
    if (c.saveStays) {
      EXPECT_EQ(ReadBytes(folder_.Data("Save.dat")), planted);
    }
  }
}

TEST_F(SimRun, FocusLossSavesQuietlyThenWritesTheSettingsOfTheRun) {
  // Options first: the music slider's right arrow held 10 frames (25 -> 35), back to the menu.
  std::string script =
      "@5 move 0 40\n@6 press left\n@7 release left\n"
      "@10 move -230 -54\n@11 press left\n@21 release left\n"
      "@25 move 230 304\n@26 press left\n@27 release left\n"   // (512, 640): zurück
      "@30 move 0 -355\n@31 press left\n@32 release left\n";   // (512, 285): spielen
  script += "@150 key 38 down\n@152 key 38 up\n";   // L: compact gauges
  script += "@154 key 31 down\n@156 key 31 up\n";   // S: the panel slides out
  script += "@270 state before.json\n@270 focus lost\n@700 state late.json\n";
  ASSERT_EQ(folder_.Run(script), 0) << folder_.Log();

  EXPECT_FALSE(std::filesystem::exists(folder_.Path("late.json"))) << "the program must end at the focus loss";
  using test_support::SettingsWith;
  EXPECT_EQ(ReadBytes(folder_.Data("Optionen.ini")),
            SettingsWith(SettingsWith(SettingsWith("Musik", "35"), "Eintrag1", "1"), "Eintrag2", "1"));
  const JsonState before = ReadState(folder_.Path("before.json"));
  ASSERT_EQ(before.screen, "play");
  const DecodedSave save = DecodeSaveFile(ReadBytes(folder_.Data("Save.dat")));
  ASSERT_TRUE(save.lengthMatches);
  EXPECT_EQ(save.header[4], before.score);
  EXPECT_EQ(save.header[2], before.hitPoints);
  ASSERT_EQ(save.enemies.size(), before.enemies.size());
  for (size_t i = 0; i < save.enemies.size(); ++i) EXPECT_EQ(save.enemies[i].type, before.enemies[i].type);
  ExpectIconCarriesChecksum(folder_);
}

TEST_F(SimRun, LostGameEntersTheTypedNameIntoTheTable) {
  // A resumed game without hit points is lost in its first frame, with 4321 points.
  PlantSave(folder_, {10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512,
                      0, 500, 50, 10, 0});
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  lines.insert(lines.end(), {"500", "letzter", "9"});
  WriteBytes(folder_.Data("Highscore.dat"), MakeHighscoreFile(lines));

  std::string script = kClickPlay;
  script += "@180 state entry.json\n";
  script += "@181 key 42 down\n@182 key 40 down\n@184 key 40 up\n@185 key 42 up\n";  // Shift+Ä
  script += "@187 key 2 down\n@189 key 2 up\n";                                          // 1: ignored
  script += "@191 key 19 down\n@193 key 19 up\n@195 key 49 down\n@197 key 49 up\n";    // r n
  script += "@199 key 18 down\n@201 key 18 up\n";                                        // e
  script += "@210 key 28 down\n@212 key 28 up\n";                                        // Return
  script += "@230 state table.json\n@240 key 1 down\n@242 key 1 up\n@260 state menu.json\n@270 quit\n";
  ASSERT_EQ(folder_.Run(script), 0) << folder_.Log();

  EXPECT_EQ(ReadState(folder_.Path("entry.json")).screen, "nameentry");
  EXPECT_EQ(ReadState(folder_.Path("table.json")).screen, "highscore");
  EXPECT_EQ(ReadState(folder_.Path("menu.json")).screen, "menu");

  const std::vector<std::string> table = HighscoreFileLines(ReadBytes(folder_.Data("Highscore.dat")));
  ASSERT_EQ(table.size(), 33u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table[3 * i + 1], "p" + std::to_string(i));
  EXPECT_EQ(table[18], "4321");
  EXPECT_EQ(table[19], "\xE4rne");
  // The play time counts the 1000 ms hold of the resumed frame and the 2000 ms wait.
  const long playTime = std::strtol(table[20].c_str(), nullptr, 10);
  EXPECT_GE(playTime, 3000);
  EXPECT_LT(playTime, 60000);
  EXPECT_EQ(table[21], "4000");
  EXPECT_EQ(table[30], "1000");  // the last row: 500 dropped
  EXPECT_EQ(table[31], "p9");
}

TEST_F(SimRun, HighscoreScreenFromTheMenuReloadsTheTableAndLeavesWithEscape) {
  // "highscore" is the third button (y 450-529); the table file is read when the screen opens.
  std::string script = "@5 move 0 140\n@6 press left\n@7 release left\n@20 state table.json\n";
  script += "@30 key 1 down\n@32 key 1 up\n@40 state menu.json\n@41 quit\n";
  WriteBytes(folder_.Data("Highscore.dat"), "not a table at all");
  const std::string before = ReadBytes(folder_.Data("Highscore.dat"));
  ASSERT_EQ(folder_.Run(script), 0) << folder_.Log();
  EXPECT_EQ(ReadState(folder_.Path("table.json")).screen, "highscore");
  EXPECT_EQ(ReadState(folder_.Path("menu.json")).screen, "menu");
  EXPECT_EQ(ReadBytes(folder_.Data("Highscore.dat")), before) << "reading never rewrites the file";
}

}  // namespace
