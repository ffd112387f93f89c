// The error box on Windows: the system's own message box (MessageBoxW), owned by the game's
// window so that it stays in front of it, with the error icon and the OK button.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <string>

#include "platform/sdl/sdl_window.h"

namespace {

std::wstring WideFromUtf8(const std::string& utf8) {
  std::wstring wide;
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return wide;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace

namespace sdl_backend {

HWND WindowHandle(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return info.info.win.window;
}

bool ShowErrorBox(SDL_Window* window, const std::string& utf8Title, const std::string& utf8Text) {
  const std::wstring title = WideFromUtf8(utf8Title);
  const std::wstring text = WideFromUtf8(utf8Text);
  return MessageBoxW(WindowHandle(window), text.c_str(), title.c_str(),
                     MB_OK | MB_ICONERROR | MB_SETFOREGROUND) != 0;
}

}  // namespace sdl_backend
