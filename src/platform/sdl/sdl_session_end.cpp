// On Linux a session's end arrives as SIGTERM or SIGHUP (CatchQuitSignals), or as the display
// connection lost: the window has nothing to watch.
#include "platform/sdl/sdl_window.h"

namespace sdl_backend {

void WatchSessionEnd(SDL_Window* /*window*/) {}

}  // namespace sdl_backend
