#pragma once
// How a game ended, and the frame loop's state while it runs: shared by the loop
// (play_game.h) and its steps (play_steps.h), which need nothing else of each other.
#include <cstdint>
#include <optional>

// How a game ended; the caller (the main menu) decides what follows.
enum class GameEnd : uint8_t {
  Saved,           // left with Escape; the saving screen wrote the game
  Lost,            // the ship was destroyed: the caller runs the name entry
  FocusLost,       // the display lost the focus; saved quietly, the program ends
  QuitRequested,   // a close request or a quit signal; saved quietly, the program ends
};

// What the steps of one frame saw that can end play. Each step notes only what it saw;
// PlayFrame decides from all of it once, after the frame is presented (PlayEndOf).
struct PlayEndSeen {
  bool leaveAsked = false;      // Escape or the pad's Back let go
  bool shipDestroyed = false;   // no hit points left; the ship's explosion has begun
  // The focus was lost or a quit was asked, and the quiet save let play end: FocusLost or
  // QuitRequested. Nothing when play goes on (the save failed, or the page's pause resumed).
  std::optional<GameEnd> savedQuietly;
};

// The frame loop's state that lives only while a game runs.
struct PlayLoop {
  bool ended = false;           // set by PlayFrame alone, after the frame is presented
  GameEnd end = GameEnd::Lost;  // how, once ended
  int32_t panelPosition = 0;    // score panel slide, 0..96 pixels
  int32_t panelTarget = 0;
  uint32_t nextRandomEvent = 0; // tick count of the next visitor
  int32_t padRemainder = 0;     // pad steering: 1/256 pixels not yet moved
  int32_t padButtonFrames = 0;  // frames the d-pad has been held in one direction
};
