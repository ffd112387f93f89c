#pragma once
// The name of the screen whose frame loop is running: "menu", "options", "highscore",
// "loading", "play", "pause", "nameentry" or "saving". Each screen loop sets it when it
// starts (and the caller sets its own again when a called screen returns); varnex-sim
// reports it in its state snapshot.

void SetCurrentScreen(const char* name);
// The current name; "" before the first screen.
const char* CurrentScreen();
