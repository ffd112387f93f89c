#pragma once
// The one way a program ends other than by returning from main. What must be undone however
// the program ends is registered on the way in; EndProgram runs it newest first (what was set
// up last is undone first), then ends the process. Two ends pass it by on purpose: a broken X
// connection ends in the sdl backend with _Exit right after the display-lost handler (the hooks
// would touch the display), and a playback with no stop handler aborts (the seam's last resort).
//
//   AtProgramEnd(RemoveTemporaryFolder);   // set up first, undone last
//   AtProgramEnd(ShutDownProgram);
//   ...
//   EndProgram(ExitCode::ReplayDiverged);   // ShutDownProgram, RemoveTemporaryFolder, exit 4
//
// A normal return from main runs no hooks: its own tail undoes what it set up.
#include "base/exit_codes.h"

// Registers a hook; one already registered is not added again.
void AtProgramEnd(void (*hook)());
// Runs the hooks newest first (each once, even when a hook ends the program again), flushes
// the standard streams and ends the process with the code.
[[noreturn]] void EndProgram(ExitCode code);
