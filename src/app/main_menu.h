#pragma once
// The home screen: play, options, highscores, quit. Returns when the user leaves it.
void RunMainMenu();
