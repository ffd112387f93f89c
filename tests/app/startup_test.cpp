// The splash stays on screen for 1500 ms of the clock and no longer than loading needs; the
// menu starts with the pointer at (512, 350); the settings are written when the menu is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "app/startup.h"
#include "support/app_fixture.h"
#include "base/os/game_folder.h"
#include "base/files/preferences.h"
#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/input/keyboard.h"
#include "platform/headless.h"
#include "game/game_state.h"
#include "shell/settings.h"

namespace {

struct SplashRun {
  std::map<uint64_t, uint32_t> presentedAt;   // frame -> tick count when presented
  uint32_t firstMenuPoll = 0;
  int pointerX = -1;
  int pointerY = -1;
};

// Runs the whole program; `slowLoading` ms pass on the clock while the assets load. Escape is
// pressed on the first menu frame and let go on the second.
SplashRun RunProgram(uint32_t slowLoading) {
  SplashRun run;
  headless::Reset();
  SeedRandomGenerator(1);
  SetCurrentScreen(Screen::None);
  bool loadingDone = false;
  headless::SetPresentHook([&](uint64_t frame) {
    run.presentedAt[frame] = SystemTickCount();
    if (frame == 2) {
      run.pointerX = FrameInput().PointerX;
      run.pointerY = FrameInput().PointerY;
    }
  });
  headless::SetPumpHook([&](uint64_t frame) {
    // The poll right after loading (the splash is the only presented frame so far).
    if (frame == 1 && !loadingDone && CurrentScreen() == Screen::None && !Assets().UniversePictures.empty()) {
      loadingDone = true;
      headless::SetTickCount(SystemTickCount() + slowLoading);
    }
    if (CurrentScreen() == Screen::Menu && run.firstMenuPoll == 0) run.firstMenuPoll = SystemTickCount();
    if (frame == 2) headless::InjectKey(kKeyEscape, true);
    if (frame == 3) headless::InjectKey(kKeyEscape, false);
  });
  EXPECT_EQ(StartUp(), ExitCode::Normal);
  headless::SetPumpHook(nullptr);
  headless::SetPresentHook(nullptr);
  return run;
}

TEST(StartUp, SplashShowsAtLeast1500MsAndNoLongerWhenLoadingIsFast) {
  apptest::WorkingFolder folder;
  const SplashRun run = RunProgram(0);
  ASSERT_TRUE(run.presentedAt.count(1));
  ASSERT_NE(run.firstMenuPoll, 0u);
  const uint32_t splashShown = run.presentedAt.at(1);
  EXPECT_GE(run.firstMenuPoll - splashShown, 1500u);
  EXPECT_LE(run.firstMenuPoll - splashShown, 1500u + 17u);
  EXPECT_EQ(run.pointerX, 512);
  EXPECT_EQ(run.pointerY, 350);
}

TEST(StartUp, SlowLoadingShowsTheMenuAsSoonAsLoadingEnds) {
  apptest::WorkingFolder folder;
  const SplashRun run = RunProgram(4000);
  ASSERT_TRUE(run.presentedAt.count(1));
  const uint32_t splashShown = run.presentedAt.at(1);
  EXPECT_GE(run.firstMenuPoll - splashShown, 4000u);
  EXPECT_LE(run.firstMenuPoll - splashShown, 4000u + 17u);
}

// Leaving the menu writes the eight settings even when the file was missing.
TEST(StartUp, LeavingTheMenuWritesTheSettingsFile) {
  apptest::WorkingFolder folder;
  folder.WriteSettings("");
  RunProgram(0);
  std::ifstream in(folder.Data() / "Optionen.ini", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "[Sound]\r\nMusik = 0\r\nTreffer = 0\r\nSchuss = 0\r\nKlicks = 0\r\n"
            "[Menue]\r\nEintrag1 = 0\r\nEintrag2 = 0\r\n"
            "[Karten]\r\nAnzahl = 0\r\n"
            "[Hintergrundmusik]\r\nDatei = Varnex Data\\RT_Musik.ogg\r\n");
}

// Start-up draws from the generator exactly twice, first backdrop first, each 5 + RandomUpTo(2);
// the fixture seeds 1 before start-up.
class StartUpBackdrops : public apptest::StartedGame {};

TEST_F(StartUpBackdrops, TwoPicksAmongFiveToSevenAndNoOtherDraw) {
  const BackdropState& g = Backdrop();
  const intptr_t first = g.FirstBackdropPicture;
  const intptr_t second = g.SecondBackdropPicture;
  const uint32_t next = static_cast<uint32_t>(RandomUpTo(-1));
  // The same draws again from the same seed: two picks, then the word start-up left untouched.
  SeedRandomGenerator(1);
  const int firstPick = 5 + RandomUpTo(2);
  const int secondPick = 5 + RandomUpTo(2);
  EXPECT_EQ(first, UniversePicture(firstPick));
  EXPECT_EQ(second, UniversePicture(secondPick));
  EXPECT_EQ(next, static_cast<uint32_t>(RandomUpTo(-1)));
  EXPECT_EQ(g.FirstBackdropY, 0);
  EXPECT_EQ(g.SecondBackdropY, -768);
  EXPECT_EQ(g.FirstBackdropIndex, 0);
  EXPECT_EQ(g.SecondBackdropIndex, 0);
}

// A fatal start-up error ends with its own non-zero status after its "Fehler!" message.
TEST(StartUpDeathTest, FatalErrorsEndWithTheirOwnExitCodes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    bool display;
    bool window;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"no display", false, true, ExitStatus(ExitCode::NoDisplay), "InitSprite fehlgeschlagen"},
      {"no window", true, false, ExitStatus(ExitCode::OpenScreen), "Konnte OpenScreen nicht"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          headless::Reset();
          headless::SetDisplayAvailable(c.display);
          headless::SetWindowAvailable(c.window);
          StartUp();
        },
        ::testing::ExitedWithCode(c.code), c.message);
  }
}

// A fatal error while the settings file is open and changed in memory: the program ends with
// the error's code and the file stays as it was (nothing writes it on the way out, neither the
// end's shut-down nor a static destructor).
#if !defined(_WIN32)   // fork: Linux only
TEST(StartUpFatalEnd, LeavesAnOpenSettingsFileAsItWas) {
  apptest::WorkingFolder folder;
  game_folder::Reset();
  const std::string original = "[Sound]\r\nMusik = 3\r\n";
  folder.WriteSettings(original);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    headless::Reset();
    headless::SetDisplayAvailable(false);
    OpenSettingsFile(kSettingsPath);
    SelectSettingsGroup("Sound");
    WriteSettingInt("Musik", 99);
    WriteSettingText("Neu", "x");
    StartUp();   // InitSprite fails: the fatal end
    _exit(100);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), ExitStatus(ExitCode::NoDisplay));
  std::ifstream in(folder.Data() / "Optionen.ini", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), original);
}
#endif

}  // namespace
