#include "shell/screen.h"

#include "platform/platform.h"

namespace {
struct ScreenState {
  const char* name = "";
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

void SetCurrentScreen(const char* name) {
  State().name = name ? name : "";
  platform::ShowingScreen(State().name);
}

const char* CurrentScreen() { return State().name; }
