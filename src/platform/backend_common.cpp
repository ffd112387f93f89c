// Shared by both backends: the quit flag the signals set and the quick-click split of mouse
// events.
#include "platform/backend_common.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignalled = 0;

}  // namespace

namespace platform_common {

void RequestQuit() { quitSignalled = 1; }

bool QuitSignalled() { return quitSignalled != 0; }

void ForgetQuitSignal() { quitSignalled = 0; }

std::vector<platform::MouseEvent> TakeUntilQuickRelease(std::vector<platform::MouseEvent>* buffer) {
  bool pressed[3] = {false, false, false};
  size_t end = 0;
  for (; end < buffer->size(); ++end) {
    const platform::MouseEvent& event = (*buffer)[end];
    if (event.button < 0 || event.button > 2) continue;
    if (event.kind == platform::MouseEvent::ButtonDown) pressed[event.button] = true;
    if (event.kind == platform::MouseEvent::ButtonUp && pressed[event.button]) break;
  }
  std::vector<platform::MouseEvent> taken(buffer->begin(), buffer->begin() + end);
  buffer->erase(buffer->begin(), buffer->begin() + end);
  return taken;
}

}  // namespace platform_common
