// A log-off or shut-down on Windows: the system asks every top-level window whether the session
// may end (WM_QUERYENDSESSION), then tells it that it ends (WM_ENDSESSION), after which the
// process may be ended at any moment. SDL answers neither, so the game's window procedure is
// wrapped. The question turns into a quit request, which the game's loops act on at their next
// frame (play saves quietly); when the end comes before they ran, the game is saved from here
// as on a lost display, and the process ends.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/backend_common.h"
#include "platform/sdl/sdl_window.h"

namespace sdl_backend {

HWND WindowHandle(SDL_Window* window);   // sdl_message_box_windows.cpp

}  // namespace sdl_backend

namespace {

struct SessionEndState {
  WNDPROC sdlWindowProc = nullptr;   // SDL's own procedure, which every other message goes to
};

SessionEndState& State() {
  static SessionEndState state;
  return state;
}

LRESULT CALLBACK OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Departure: a log-off or shut-down is a quit request; play saves quietly first.
    case WM_QUERYENDSESSION:
      platform_common::RequestQuit();
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) sdl_backend::EndWithoutDisplay();
      return 0;
    default:
      return CallWindowProcW(State().sdlWindowProc, window, message, wParam, lParam);
  }
}

}  // namespace

namespace sdl_backend {

void WatchSessionEnd(SDL_Window* window) {
  const HWND handle = WindowHandle(window);
  if (handle == nullptr) return;
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
  if (previous == OnWindowMessage) return;
  State().sdlWindowProc = previous;
  SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OnWindowMessage));
}

}  // namespace sdl_backend
