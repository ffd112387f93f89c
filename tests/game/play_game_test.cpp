// Whole games through PlayGame on the started game: the screens a game shows, and while which of
// them its game lives only in memory (what a lost display saves before the program ends).
#include "game/play_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/keyboard.h"
#include "game/game_state.h"
#include "game/saved_game_screens.h"
#include "platform/headless.h"
#include "shell/screen.h"
#include "support/app_fixture.h"

namespace {

using Moment = std::pair<std::string, bool>;   // the screen's name, and whether the game is live

class PlayGameTest : public apptest::StartedGame {
 protected:
  // Runs one game; `act` is called once a frame with the screen and how many frames that
  // screen has had in this game so far. Answers how the game ended; moments_ holds each change
  // of screen or liveness.
  template <typename Act>
  GameEnd Play(Act act) {
    moments_.clear();
    uint64_t lastFrame = UINT64_MAX;
    std::map<Screen, int> frames;
    headless::SetPumpHook([&](uint64_t frame) {
      const Moment now{ScreenName(CurrentScreen()), LiveGameOnlyInMemory()};
      if (moments_.empty() || moments_.back() != now) moments_.push_back(now);
      if (frame == lastFrame) return;
      lastFrame = frame;
      act(CurrentScreen(), ++frames[CurrentScreen()]);
    });
    const GameEnd end = PlayGame();
    headless::SetPumpHook(nullptr);
    return end;
  }
  std::vector<Moment> moments_;
};

TEST_F(PlayGameTest, AGameLivesOnlyInMemoryFromItsPlayOrResumeUntilSavedOrEnded) {
  // A new game, paused once, left with Escape: the saving screen writes it.
  const GameEnd left = Play([](Screen screen, int frames) {
    if (screen == Screen::Play && frames == 3) headless::InjectKey(kKeyP, true);
    if (screen == Screen::Play && frames == 4) headless::InjectKey(kKeyP, false);
    if (screen == Screen::Pause && frames == 2) headless::InjectKey(kKeySpace, true);
    if (screen == Screen::Pause && frames == 3) headless::InjectKey(kKeySpace, false);
    if (screen == Screen::Play && frames == 8) headless::InjectKey(kKeyEscape, true);
    if (screen == Screen::Play && frames == 9) headless::InjectKey(kKeyEscape, false);
  });
  EXPECT_EQ(left, GameEnd::Saved);
  const std::vector<Moment> saved = {{"loading", false}, {"play", true},  {"pause", true},
                                     {"play", true},     {"saving", true}};
  EXPECT_EQ(moments_, saved);
  EXPECT_TRUE(std::filesystem::exists(folder_.Data() / "Save.dat"));
  EXPECT_FALSE(LiveGameOnlyInMemory());

  // The next game resumes it (its save goes in the last loading step) and is lost.
  const GameEnd lost = Play([](Screen screen, int frames) {
    if (screen == Screen::Play && frames == 3) MutableGame().HitPoints = 0;
  });
  EXPECT_EQ(lost, GameEnd::Lost);
  const std::vector<Moment> resumed = {{"loading", false}, {"loading", true}, {"play", true}};
  EXPECT_EQ(moments_, resumed);
  EXPECT_FALSE(std::filesystem::exists(folder_.Data() / "Save.dat"));
  EXPECT_FALSE(LiveGameOnlyInMemory());
  // What follows a lost game starts from play's screen: the game's end state is taken there.
  EXPECT_EQ(CurrentScreen(), Screen::Play);
}

}  // namespace
