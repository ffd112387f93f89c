#pragma once
// Every exit code of the two programs, varnex and varnex-sim. The README's table and the man
// page's EXIT STATUS list the same (tests/base/exit_codes_test.cpp holds them to it).
enum class ExitCode : int {
  // Every end the player or the system asked for: "beenden", Escape, a focus loss or a quit
  // request in play, a close request, a quit signal; --help and --version; a replay played to
  // its end or ended by its viewer; varnex-sim's --max-frames and quit.
  Normal = 0,
  ScriptCommandFailed = 1,   // varnex-sim: a script command failed (a shot or state not written)
  ReplayCutShort = 1,        // a replay whose recording ends while the game still runs
  Usage = 2,                 // an unknown option; varnex-sim: bad options or script
  RunCutShort = 3,           // varnex-sim --max-ms: the run was still going
  ReplayDiverged = 4,        // the game played differently from its recording
  ReplayDamaged = 5,         // a replay that is damaged or cannot be read
  NoDisplay = 10,            // InitSprite failed: no display to be had
  Sprite3D = 11,
  Keyboard = 12,
  Mouse = 13,
  Sound = 14,
  OpenScreen = 15,           // the full-screen window could not be opened
  DisplayLost = 16,          // the display connection broke (the running game was saved)
};

constexpr int ExitStatus(ExitCode code) { return static_cast<int>(code); }
