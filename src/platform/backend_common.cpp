// Shared by both backends: quit signals and the quick-click split of mouse events.
#include "platform/backend_common.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignalled = 0;

// Only sets the flag: the loops act on it at their next frame, where writing files is safe.
extern "C" void OnQuitSignal(int) { quitSignalled = 1; }

}  // namespace

namespace platform {

void CatchQuitSignals() {
#if defined(_WIN32)
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
#else
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume, so a file being written when a signal comes is finished.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

}  // namespace platform

namespace platform_common {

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
