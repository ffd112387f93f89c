#pragma once

// The home screen: play, options, highscores, quit. Returns when the user leaves it, on a quit
// request, and when a game ends the program (focus lost or quit request during play); the
// caller then writes the settings and ends.
void RunMainMenu();
