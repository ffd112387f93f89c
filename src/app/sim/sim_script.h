#pragma once
// The input script of varnex-sim: one command per line, `#` starts a comment, and
// `@F command ...` runs the command just before the input poll of frame F (F = frames
// elapsed so far: presented, or waited by a loop that shows nothing). A line without `@F` runs at the frame of the line before it (0 at
// the start). Frames must not decrease from one command to the next.
#include <cstdint>
#include <string>
#include <vector>

enum class SimCommandKind : uint8_t {
  Move,      // a = dx, b = dy
  Press,     // a = button (0 left, 1 right, 2 middle)
  Release,   // a = button
  Key,       // a = set-1 scan code (1..255), b = 1 down / 0 up
  Focus,     // a = 1 gained / 0 lost
  Shot,      // text = PNG file of the last presented frame
  State,     // text = JSON file of the game state
  Quit,      // ends the run
  Close,     // a close request, as the window's close button gives
  LoseDisplay,   // the display connection breaks (the process ends as the handler says); a: 1 in
                 // the next present, 0 at once
  Pad,       // a = SimPadAction, b = button or axis (SDL's order), c = axis value
};

enum SimPadAction : int { kPadConnect, kPadDisconnect, kPadDown, kPadUp, kPadAxis };
// SDL's names of the pad's buttons and axes, as scripts write them ("a", "dpup", "leftx").
const char* PadButtonName(int button);
const char* PadAxisName(int axis);

struct SimCommand {
  uint64_t frame = 0;
  SimCommandKind kind = SimCommandKind::Quit;
  int a = 0;
  int b = 0;
  int c = 0;
  std::string text;
  int line = 0;   // 1-based line of the script it came from
};

// Parses a whole script. On the first bad line answers false and sets *error to
// "line N: what is wrong"; commands are then left as far as they were parsed.
bool ParseSimScript(const std::string& script, std::vector<SimCommand>* commands,
                    std::string* error);

// Walks a parsed script frame by frame.
struct SimScriptCursor {
  std::vector<SimCommand> commands;
  size_t next = 0;
};

// Hands out the commands due at `frame` (not yet handed out, command.frame <= frame) in script
// order, but stops before a second `key` command for the same key: a press and a release
// applied in one go would never be seen held. The rest follow at the next call.
std::vector<SimCommand> TakeDueCommands(SimScriptCursor* cursor, uint64_t frame);
bool ScriptExhausted(const SimScriptCursor& cursor);
// True while a command that gives input (move, press, release, key, focus, close, pad) is still to come;
// the built-in player takes over once none is left (shot, state and quit still run).
bool InputCommandsLeft(const SimScriptCursor& cursor);
