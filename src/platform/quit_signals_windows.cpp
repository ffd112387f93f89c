// A console's Ctrl+C, Ctrl+Break and close, and a log-off or shut-down seen by a console
// program, as quit requests (the Windows counterparts of SIGINT, SIGTERM and SIGHUP). The
// system calls the handler on a thread of its own.
#include <windows.h>

#include <csignal>

#include "platform/backend_common.h"
#include "platform/platform.h"

namespace {

// How long a closing console waits for the game to save; the system ends the process about
// five seconds after the event in any case.
constexpr DWORD kCloseWaitMs = 4500;

// The C runtime's SIGINT and SIGTERM too; it resets a handler before calling it.
extern "C" void OnQuitSignal(int signal) {
  platform_common::RequestQuit();
  std::signal(signal, OnQuitSignal);
}

// Departure: a console's Ctrl+C, Ctrl+Break and close are quit requests, as SIGINT, SIGTERM and
// SIGHUP are on Linux.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  platform_common::RequestQuit();
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:
      // Close, log-off, shut-down: the process ends as soon as this returns, so it waits
      // while the game's loop saves and returns from main (which ends the process first).
      Sleep(kCloseWaitMs);
      return TRUE;
  }
}

}  // namespace

namespace platform {

void CatchQuitSignals() {
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
