// The error box through SDL (on X11, SDL draws it itself).
#include <SDL.h>

#include "platform/sdl/sdl_window.h"

namespace sdl_backend {

bool ShowErrorBox(SDL_Window* window, const std::string& utf8Title, const std::string& utf8Text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Title.c_str(), utf8Text.c_str(), window) == 0;
}

}  // namespace sdl_backend
