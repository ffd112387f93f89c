#include "shell/screen.h"

namespace {
struct ScreenState {
  const char* name = "";
};
ScreenState state;
}  // namespace

void SetCurrentScreen(const char* name) { state.name = name ? name : ""; }

const char* CurrentScreen() { return state.name; }
