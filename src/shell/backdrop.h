#pragma once
// The scrolling backdrop behind every screen: two Universe pictures stacked one screen apart,
// moving down half a pixel per frame; the one that leaves the bottom edge jumps above the
// other and takes a new picture. A saved game keeps the in-game pictures' indices and places.
#include <cstdint>

struct BackdropState {
  // Picture handles, their UniversePictures indices and positions (top edge).
  intptr_t FirstBackdropPicture = 0;
  intptr_t SecondBackdropPicture = 0;
  int32_t FirstBackdropIndex = 0;
  int32_t SecondBackdropIndex = 0;
  int32_t FirstBackdropY = 0;
  int32_t SecondBackdropY = -768;
};

// Read-only: DrawBackdrop moves the pictures.
const BackdropState& Backdrop();
// The whole record at once: start-up, a resumed save, a replay's start.
void SetBackdrop(const BackdropState& backdrop);
// Two menu pictures (5 or 6, drawn in this order), where they stand: start-up and the saving
// screen.
void ShowMenuBackdropPictures();

// Draws both pictures and moves them on. inGame 0: menus, which show pictures 5 and 6 only;
// 1: play, which takes any picture up to the settings' MapCount.
void DrawBackdrop(int inGame);
