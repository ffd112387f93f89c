#pragma once
// Departure: the gamepad in the screens: which device the player used last, the highlight that the pad
// moves between a screen's widgets, and the steps of held directions. PollFrameInput updates
// it once per frame after the keyboard, mouse and pad polls.
//
// A screen's widgets take highlight slots in the order they are drawn (TakeHighlightSlot);
// up/down moves the highlight through the slots of the previous frame. A new screen starts
// with its first widget highlighted once the pad is used there.

// Notes the device used last (`mouseUsed`: the mouse moved or a button went down in this
// frame's poll) and the frame's steps. Called by PollFrameInput.
void UpdatePadInput(bool mouseUsed);
// True while the pad was used after the mouse: the pointer hides and menus follow the
// highlight instead of the pointer. The first mouse move or click gives the mouse back.
bool PadDrives();
// Up/down (d-pad or left stick) held: -1 up, 1 down in the frame of the press, then repeating
// after a short hold; 0 otherwise.
int PadVerticalStep();
// Left/right held: -1 or 1 in the frame of the press, then every `repeatEvery` frames after a
// short hold; 0 otherwise.
int PadHorizontalStep(int repeatEvery);
// A or the right trigger: the fire button; B or the left trigger: the missile button.
bool PadFireHeld();
bool PadMissileHeld();
// B let go: back, as Escape.
bool PadBackReleased();

// The next highlight slot of this frame's screen, and whether the pad's highlight is on it.
int TakeHighlightSlot();
bool PadHighlights(int slot);

// How long each direction has been held (-1, 0 or 1 and its frames): unlike the highlight, it
// carries over from one screen to the next, from the menu into a recorded game too.
struct HeldPadDirections {
  int vertical = 0, verticalFrames = 0;
  int horizontal = 0, horizontalFrames = 0;
  bool operator==(const HeldPadDirections&) const = default;
};
HeldPadDirections HeldDirections();
void SetHeldDirections(const HeldPadDirections& held);
