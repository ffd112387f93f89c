// varnex-sim runs through the menu and the options screen; the settings file written at the
// end holds what the screens set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/default_settings.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/state_json.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) { return test_support::ReadBytes(path); }

// Runs varnex-sim in the folder with the script; answers its exit status.
int RunSim(const fs::path& dir, const std::string& script) {
  const fs::path scriptPath = dir / "run.script";
  test_support::WriteBytes(scriptPath, script);
  return test_support::RunSim({"--dir", dir.string(), "--seed", "1", "--max-frames", "2000", "--script", scriptPath.string()},
                              {dir.string(), (dir / "sim.log").string()})
      .exitCode;
}

// Group, key and value of every line, in file order; every line must be written as
// "[group]" or "key = value" and end with CR LF.
std::vector<std::string> SettingsLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string group;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find(" = ");
    EXPECT_NE(eq, std::string::npos) << line;
    if (eq != std::string::npos) lines.push_back(group + "/" + line.substr(0, eq) + "=" + line.substr(eq + 3));
  }
  return lines;
}

std::string ScreenIn(const fs::path& json) { return test_support::ReadState(json).screen; }

class OptionsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  }
  apptest::WorkingFolder folder_;
};

// Pointer starts at (512, 350). The menu's first frame is frame 2 (frame 1 is the splash).
TEST_F(OptionsRun, ArrowThenDefaultsThenBackThenEscape) {
  const std::string script =
      "@5 move 0 40\n"            // (512, 390): "optionen"
      "@6 press left\n"
      "@7 release left\n"
      "@10 state options.json\n"
      "@10 move -230 -54\n"       // (282, 336): right arrow of the music slider
      "@11 press left\n"
      "@41 release left\n"        // held for 30 frames
      "@45 move 230 104\n"        // (512, 440): "standart"
      "@46 press left\n"
      "@47 release left\n"
      "@50 move 0 200\n"          // (512, 640): "zurück"
      "@51 press left\n"
      "@52 release left\n"
      "@56 state menu.json\n"
      "@57 key 1 down\n"
      "@59 key 1 up\n";
  ASSERT_EQ(RunSim(folder_.Path(), script), 0) << ReadFile(folder_.Path() / "sim.log");
  EXPECT_EQ(ScreenIn(folder_.Path() / "options.json"), "options");
  EXPECT_EQ(ScreenIn(folder_.Path() / "menu.json"), "menu");
  EXPECT_EQ(SettingsLines(ReadFile(folder_.Data() / "Optionen.ini")), SettingsLines(test_support::kDefaultSettings));
}

// Without "standart" the arrows' steps reach the file; Escape leaves the options screen, a
// second Escape the menu. The music slider goes up, the click slider clamps at 0.
TEST_F(OptionsRun, ArrowStepsSurviveEscape) {
  folder_.WriteSettings(test_support::SettingsWith(test_support::SettingsWith("Klicks", "10"), "Eintrag1", "1"));
  const std::string script =
      "@5 move 0 40\n"
      "@6 press left\n"
      "@7 release left\n"
      "@10 move -230 -54\n"       // (282, 336): music slider, right arrow
      "@11 press left\n"
      "@21 release left\n"        // 10 frames: 25 -> 35
      "@25 move -208 200\n"       // (74, 536): click slider, left arrow
      "@26 press left\n"
      "@56 release left\n"        // 30 frames: 10 -> 0
      "@60 key 1 down\n"
      "@62 key 1 up\n"
      "@66 state menu.json\n"
      "@68 key 1 down\n"
      "@70 key 1 up\n";
  ASSERT_EQ(RunSim(folder_.Path(), script), 0) << ReadFile(folder_.Path() / "sim.log");
  EXPECT_EQ(ScreenIn(folder_.Path() / "menu.json"), "menu");
  EXPECT_EQ(SettingsLines(ReadFile(folder_.Data() / "Optionen.ini")),
            (std::vector<std::string>{"Sound/Musik=35", "Sound/Treffer=75", "Sound/Schuss=50",
                                      "Sound/Klicks=0", "Menue/Eintrag1=1", "Menue/Eintrag2=0",
                                      "Karten/Anzahl=7",
                                      "Hintergrundmusik/Datei=Varnex Data\\RT_Musik.ogg"}));
}

// The world table's switch under the right sliders: a click turns it on, a second off, a third
// on again; the file then holds the section, the old keys as they were.
TEST_F(OptionsRun, TheWorldTableSwitchReachesTheFile) {
  const std::string script =
      "@5 move 0 40\n"
      "@6 press left\n"
      "@7 release left\n"
      "@10 move 334 260\n"       // (846, 650): the switch
      "@11 press left\n@12 release left\n"
      "@15 press left\n@16 release left\n"
      "@19 press left\n@20 release left\n"
      "@24 state options.json\n"
      "@25 key 1 down\n@27 key 1 up\n"
      "@31 key 1 down\n@33 key 1 up\n";
  ASSERT_EQ(RunSim(folder_.Path(), script), 0) << ReadFile(folder_.Path() / "sim.log");
  EXPECT_EQ(ScreenIn(folder_.Path() / "options.json"), "options");
  std::vector<std::string> expected = SettingsLines(test_support::kDefaultSettings);
  expected.push_back("Weltbestenliste/An=1");
  expected.push_back("Weltbestenliste/Url=");
  EXPECT_EQ(SettingsLines(ReadFile(folder_.Data() / "Optionen.ini")), expected);
}

// The flashes' switch under the left sliders steps "an", "reduziert", "aus" and back; each run
// leaves the step it reached in [Menue], the other keys as they were.
TEST_F(OptionsRun, TheFlashesSwitchStepsThroughItsThreeChoicesIntoTheFile) {
  struct Case {
    int clicks;
    const char* word;   // nullptr: the key is not written
  };
  const Case cases[] = {{1, "reduziert"}, {2, "aus"}, {3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    folder_.WriteSettings(test_support::kDefaultSettings);
    std::string script =
        "@5 move 0 40\n"
        "@6 press left\n"
        "@7 release left\n"
        "@10 move -334 260\n";   // (178, 650): the switch
    int frame = 11;
    for (int i = 0; i < c.clicks; ++i, frame += 4) {
      script += "@" + std::to_string(frame) + " press left\n@" + std::to_string(frame + 1) + " release left\n";
    }
    script += "@" + std::to_string(frame + 4) + " key 1 down\n@" + std::to_string(frame + 6) + " key 1 up\n";
    script += "@" + std::to_string(frame + 10) + " key 1 down\n@" + std::to_string(frame + 12) + " key 1 up\n";
    ASSERT_EQ(RunSim(folder_.Path(), script), 0) << ReadFile(folder_.Path() / "sim.log");
    std::vector<std::string> expected = SettingsLines(test_support::kDefaultSettings);
    if (c.word != nullptr) {
      const auto eintrag2 = std::find(expected.begin(), expected.end(), "Menue/Eintrag2=0");
      ASSERT_NE(eintrag2, expected.end());
      expected.insert(eintrag2 + 1, std::string("Menue/Bildschirmblitze=") + c.word);
    }
    EXPECT_EQ(SettingsLines(ReadFile(folder_.Data() / "Optionen.ini")), expected);
  }
}

}  // namespace
