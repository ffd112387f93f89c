#include "game/flash_alpha.h"

namespace {

constexpr int kReducedCut = 191;

}  // namespace

// Departure: the flashes follow the player's choice; "an" draws them as the game always did.
int FlashAlpha(int alpha, ScreenFlashes flashes) {
  switch (flashes) {
    case ScreenFlashes::On: return alpha;
    case ScreenFlashes::Reduced: return alpha > kReducedCut ? alpha - kReducedCut : 0;
    case ScreenFlashes::Off: return 0;
  }
  return alpha;
}
