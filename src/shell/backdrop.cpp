#include "shell/backdrop.h"

#include "base/services/random.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/image.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/settings.h"

namespace {

constexpr int32_t kBackdropJump = 1536;   // two screen heights

// The picture index a backdrop takes when it re-enters at the top.
int PickBackdropIndex(int inGame, int otherIndex) {
  if (inGame == 0) return 5 + static_cast<int>(RandomUpTo(2));
  const int mapCount = GameSettings().MapCount;
  int index = static_cast<int>(RandomUpTo(mapCount));
  // Kept: one retry only, so the two pictures may still be the same.
  if (index == otherIndex) index = static_cast<int>(RandomUpTo(mapCount));
  return index;
}

// The picture that left the bottom edge jumps above the other one and takes a new picture.
void RecycleBackdrop(int inGame, int32_t& y, int32_t& index, intptr_t& picture, int32_t otherIndex) {
  if (y <= 768) return;
  y -= kBackdropJump;
  const int newIndex = PickBackdropIndex(inGame, otherIndex);
  index = inGame == 0 ? 0 : newIndex;
  picture = UniversePicture(newIndex);
}

BackdropState& State() {
  static BackdropState state;
  return state;
}

}  // namespace

const BackdropState& Backdrop() { return State(); }

void SetBackdrop(const BackdropState& backdrop) { State() = backdrop; }

void ShowMenuBackdropPictures() {
  BackdropState& g = State();
  g.FirstBackdropPicture = UniversePicture(5 + static_cast<int>(RandomUpTo(2)));
  g.SecondBackdropPicture = UniversePicture(5 + static_cast<int>(RandomUpTo(2)));
}

void DrawBackdrop(int inGame) {
  BackdropState& g = State();
  // A picture that failed to load is never drawn: black shows in its place.
  if (g.FirstBackdropPicture != 0) DrawImageAt(ImageHandle(g.FirstBackdropPicture), 0, g.FirstBackdropY);
  if (g.SecondBackdropPicture != 0) DrawImageAt(ImageHandle(g.SecondBackdropPicture), 0, g.SecondBackdropY);
  RecycleBackdrop(inGame, g.FirstBackdropY, g.FirstBackdropIndex, g.FirstBackdropPicture, g.SecondBackdropIndex);
  RecycleBackdrop(inGame, g.SecondBackdropY, g.SecondBackdropIndex, g.SecondBackdropPicture, g.FirstBackdropIndex);
  g.FirstBackdropY += HalfStep();
  g.SecondBackdropY += HalfStep();
}
