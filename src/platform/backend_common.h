#pragma once
// What both backends share: the flag the quit signals set, and the split of a
// mouse event batch at a quick click. Internal to the backends.
#include <vector>

#include "platform/platform.h"

namespace platform_common {

// Sets the flag; safe inside a signal handler and from another thread.
void RequestQuit();
bool QuitSignalled();
void ForgetQuitSignal();

// Departure: a click whose press and release both come between two polls is not lost.
// Takes from `buffer` the events up to the release of a button whose press came earlier in
// the same buffer; that release and the rest stay in `buffer`.
std::vector<platform::MouseEvent> TakeUntilQuickRelease(std::vector<platform::MouseEvent>* buffer);

}  // namespace platform_common
