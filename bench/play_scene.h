#pragma once
// The busy play scene of the whole game, shared by the headless benchmark and the real-backend
// measurement: 12 enemies and a boss, 150 shots and 30 explosions.

// The start-up of the game without its splash and music, once; shares a display that the
// engine scenes opened already. The data folder comes from VARNEX_GAME_DIR or is found from
// the build folder.
void StartPlayEngine();
// Refills the scene to its size; each frame destroys, replaces and moves things.
void BuildPlayScene();
