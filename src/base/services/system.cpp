#include "base/services/system.h"

#include <string>

#include "base/replay/replay.h"
#include "platform/platform.h"

uint32_t SystemTickCount() {
  return replay::TickCount();
}

void PauseMilliseconds(int32_t milliseconds) {
  // A negative count would be an endless sleep on the reference platform; here it only yields.
  platform::Sleep(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
}

uint32_t ComposeRGB(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
         static_cast<uint32_t>(blue) * 65536u;
}

// The flags go unread: the game shows only errors, and the platform's one kind of box is for them.
int ShowMessage(std::string_view title, std::string_view text, uint32_t /*flags*/) {
  // The platform's box is modal over the game's window and has only the OK button.
  platform::ShowMessageBox(std::string(title), std::string(text));
  return 1;
}

// Nothing to load: the game draws its own controls, and the platform makes its window and box.
void InitComponentLibrary() {}
