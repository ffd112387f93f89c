// Whether this build can start threads: every backend's answer, from how it was compiled.
#include "platform/platform.h"

namespace platform {

bool ThreadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The page is built without threads; starting one would abort it (exceptions are not caught).
  return false;
#else
  return true;
#endif
}

}  // namespace platform
