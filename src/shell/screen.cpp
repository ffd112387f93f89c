/*
 * Holds the running screen in a function-local static. SetCurrentScreen records it and passes its
 * fixed name to the platform, and CurrentScreen answers it.
 */
#include "shell/screen.h"

#include "platform/platform.h"

namespace {
struct ScreenState {
  Screen screen = Screen::None;
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::None: return "";
    case Screen::Menu: return "menu";
    case Screen::Options: return "options";
    case Screen::Highscore: return "highscore";
    case Screen::Loading: return "loading";
    case Screen::Play: return "play";
    case Screen::Pause: return "pause";
    case Screen::NameEntry: return "nameentry";
    case Screen::Saving: return "saving";
  }
  // Reached only for a value outside the enumerators, such as a cast from an unlisted byte.
  return "";
}

void SetCurrentScreen(Screen screen) {
  State().screen = screen;
  platform::ShowingScreen(ScreenName(screen));
}

Screen CurrentScreen() { return State().screen; }
