#pragma once
// One game from its loading screen to its end.
#include <cstdint>

// How a game ended; the caller (the main menu) decides what follows.
enum class GameEnd : uint8_t {
  Saved,           // left with Escape; the saving screen wrote the game
  Lost,            // the ship was destroyed: the caller runs FinishLostGame
  FocusLost,       // the display lost the focus; saved quietly, the program ends
  QuitRequested,   // a close request or a quit signal; saved quietly, the program ends
};

// Runs one game: loading (or resuming) and the frame loop, and says how it ended.
GameEnd PlayGame();

// -50..50 from the pointer's x, halves to the even neighbour.
int32_t SoundPanFor(int32_t pointerX);

// The frame loop's state that lives only while a game runs.
struct PlayLoop {
  bool ended = false;           // looked at only after the frame is presented
  GameEnd end = GameEnd::Lost;  // how, once ended
  int32_t panelPosition = 0;    // score panel slide, 0..96 pixels
  int32_t panelTarget = 0;
  uint32_t nextRandomEvent = 0; // tick count of the next visitor
  int32_t padRemainder = 0;     // pad steering: 1/256 pixels not yet moved
  int32_t padButtonFrames = 0;  // frames the d-pad has been held in one direction
};

// Preparation after the loading screen's counterpart: lists emptied, game loaded or started,
// visitor timer, gauge size, panel and round clock.
void PreparePlay(PlayLoop& loop);
// One frame of play, drawn and presented (steps input to pause/present, focus loss included).
void PlayFrame(PlayLoop& loop);
// Bosses, levels and stage enemies for the current score (at most one boss per call).
void ApplyScoreThresholds();
