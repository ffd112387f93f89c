#include "shell/screen.h"

#include "platform/platform.h"

namespace {
struct ScreenState {
  const char* name = "";
};
ScreenState state;
}  // namespace

void SetCurrentScreen(const char* name) {
  state.name = name ? name : "";
  platform::ShowingScreen(state.name);
}

const char* CurrentScreen() { return state.name; }
