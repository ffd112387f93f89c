#pragma once
// How a game ended, and the frame loop's state while it runs: shared by the loop
// (play_game.h) and its steps (play_steps.h), which need nothing else of each other.
#include <cstdint>

// How a game ended; the caller (the main menu) decides what follows.
enum class GameEnd : uint8_t {
  Saved,           // left with Escape; the saving screen wrote the game
  Lost,            // the ship was destroyed: the caller runs the name entry
  FocusLost,       // the display lost the focus; saved quietly, the program ends
  QuitRequested,   // a close request or a quit signal; saved quietly, the program ends
};

// The frame loop's state that lives only while a game runs.
struct PlayLoop {
  bool ended = false;           // looked at only after the frame is presented
  GameEnd end = GameEnd::Lost;  // how, once ended
  int32_t panelPosition = 0;    // score panel slide, 0..96 pixels
  int32_t panelTarget = 0;
  uint32_t nextRandomEvent = 0; // tick count of the next visitor
};
