// SIGINT, SIGTERM and SIGHUP as quit requests, for both backends.
#include <csignal>

#include "platform/backend_common.h"
#include "platform/platform.h"

namespace {

// Only sets the flag: the loops act on it at their next frame, where writing files is safe.
extern "C" void OnQuitSignal(int) { platform_common::RequestQuit(); }

}  // namespace

namespace platform {

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume, so a file being written when a signal comes is finished.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace platform
