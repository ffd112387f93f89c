#pragma once
// The screen whose frame loop is running. Each screen loop shows its screen as it starts;
// varnex-sim's state snapshot and the platform (platform::ShowingScreen) know it by its name.
#include <cstdint>
#include <utility>

enum class Screen : uint8_t {
  None,   // before the first screen
  Menu,
  Options,
  Highscore,
  Loading,
  Play,
  Pause,
  NameEntry,
  Saving,
};

// "menu", "options", "highscore", "loading", "play", "pause", "nameentry", "saving"; "" for
// None. Scripts and recordings read these names: they never change.
const char* ScreenName(Screen screen);

// Shows `screen` as the running one and tells the platform.
void SetCurrentScreen(Screen screen);
Screen CurrentScreen();

// Screens call one another: the menu calls the options, the table and a game; play calls its
// pause, and the pause a quiet save. A called screen shows its own and leaves it showing; the
// caller runs it through CallScreen, which shows the caller's screen again the moment it
// returns, before the caller polls or draws. Answers what `called` answers.
//
// Inside a call, screens that lead on to others leave the last one showing: a game's screens
// follow one another (loading, play, then saving, or the name entry and the table), and its
// recording takes the game's end state on the last of them before the menu shows again.
template <typename Called>
decltype(auto) CallScreen(Screen caller, Called&& called) {
  struct ShowAgain {
    Screen caller;
    ~ShowAgain() { SetCurrentScreen(caller); }
  } const again{caller};
  return std::forward<Called>(called)();
}
