#pragma once
// Frames drawn through the engine API the way the game draws them, on procedurally made
// pictures, so the measurement does not depend on the art.

// Opens the 1024 x 768 display (or uses the one already open) and makes the pictures.
void PrepareEngineScenes();

// Clearing the frame and copying one full opaque picture: the least any frame costs.
void DrawFloorFrame(int frame);
// Clear, two backdrop pictures covering the screen, title, four translucent buttons, about
// 40 glyphs at alpha 250, the cursor.
void DrawMenuFrame(int frame);
// Clear, backdrop, 12 keyed enemies with gauges, 150 shots, 30 scaled and turned explosions
// at falling alpha, 10 turned sparks, six items, gauges, panel and some text.
void DrawPlayFrame(int frame);
// The 30 explosions of the play frame alone: through the engine, and composed by pixman
// directly with the same quads (nearest filter), for comparison.
void DrawExplosionsEngine(int frame);
void DrawExplosionsPixman(int frame);
// The hit tests of one busy frame: 12 enemies x 150 shots, the rectangle test and, where it
// answers 1, the pixel test. Answers the number of hits.
int RunCollisionTests(int frame);
