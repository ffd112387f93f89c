/*
 * Parses the runner's script text into a list of SimCommand records, each tagged with its source
 * line and the frame at which it is due, then hands them out frame by frame. ParseSimScript fills
 * the list once, before the run. A SimScriptCursor then walks it: TakeDueCommands releases the
 * commands whose frame has come, and InputCommandsLeft tells whether anything besides shot, state
 * and quit remains. The pad name tables work both ways: the parser turns names into indices, and
 * PadButtonName and PadAxisName turn indices back into names.
 */
#include "app/sim/sim_script.h"

#include <bitset>
#include <charconv>
#include <sstream>

namespace {

// No newline is needed here, because getline has already split the text into lines; '\r' counts as
// blank so files with CRLF line ends parse alike.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Example: "  move 1 2\r" becomes "move 1 2"; text that is all blank becomes "".
std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A `#` at the start of a line or after blank space starts a comment; inside a word (a file
// name like "shot#1.png") it is kept.
std::string StripComment(const std::string& line) {
  // Example: "shot a#1.png  # last" is cut before "# last", and Trim later drops the blanks left
  // in front of it.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Splits off the first word; *rest gets the remainder without leading blanks.
std::string FirstWord(const std::string& text, std::string* rest) {
  // Text that starts with a blank yields an empty first word. The parser only passes trimmed text,
  // so that case does not arise there.
  size_t end = 0;
  while (end < text.size() && !IsSpace(text[end])) ++end;
  size_t next = end;
  while (next < text.size() && IsSpace(text[next])) ++next;
  *rest = text.substr(next);
  return text.substr(0, end);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string rest = text;
  // Each round consumes at least one character, so the loop ends. Because the text arrives without
  // leading or trailing blanks, no empty word is added.
  while (!rest.empty()) {
    std::string remainder;
    words.push_back(FirstWord(rest, &remainder));
    rest = remainder;
  }
  return words;
}

// Decimal digits with an optional leading minus for signed values; nothing else.
template <typename Int>
bool ParseInt(const std::string& word, Int* value) {
  const char* end = word.data() + word.size();
  // from_chars takes no '+' and no leading blanks, and an unsigned Int rejects a minus. The ptr
  // check rejects trailing junk such as "12x", and ec rejects values that do not fit, so "-5"
  // fails for uint64_t while "007" gives 7.
  auto [ptr, ec] = std::from_chars(word.data(), end, *value);
  return !word.empty() && ec == std::errc() && ptr == end;
}

// The indices 0, 1 and 2 match the order of kButtons in the replay converter, which turns them
// back into these words.
bool ParseButton(const std::string& word, int* button) {
  if (word == "left") *button = 0;
  else if (word == "right") *button = 1;
  else if (word == "middle") *button = 2;
  else return false;
  return true;
}

// SDL's names for the game controller's buttons and axes, in SDL's order.
constexpr const char* kPadButtonNames[] = {"a",          "b",          "x",           "y",
                                           "back",       "guide",      "start",       "leftstick",
                                           "rightstick", "leftshoulder", "rightshoulder", "dpup",
                                           "dpdown",     "dpleft",     "dpright"};
constexpr const char* kPadAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// Linear search over at most 15 names; -1 means unknown, which the callers test with < 0.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i) {
    if (word == names[i]) return static_cast<int>(i);
  }
  return -1;
}

// Fills a with the action, b with the button or axis index, and c with the axis value. For
// example, "pad axis lefty -32768" gives a=kPadAxis, b=1, c=-32768. On an error the half-filled
// command is dropped by the caller.
std::string ParsePad(const std::vector<std::string>& args, SimCommand* command) {
  const char* usage = "usage: pad connect|disconnect, pad down|up BUTTON, pad axis AXIS VALUE";
  if (args.empty()) return usage;
  command->kind = SimCommandKind::Pad;
  const std::string& action = args[0];
  if (action == "connect" || action == "disconnect") {
    if (args.size() != 1) return usage;
    command->a = action == "connect" ? kPadConnect : kPadDisconnect;
  } else if (action == "down" || action == "up") {
    if (args.size() != 2) return usage;
    command->a = action == "down" ? kPadDown : kPadUp;
    command->b = IndexOf(kPadButtonNames, args[1]);
    if (command->b < 0) {
      return "pad: unknown button '" + args[1] +
             "' (a b x y back guide start leftstick rightstick leftshoulder rightshoulder dpup "
             "dpdown dpleft dpright)";
    }
  } else if (action == "axis") {
    if (args.size() != 3) return usage;
    command->a = kPadAxis;
    command->b = IndexOf(kPadAxisNames, args[1]);
    if (command->b < 0) {
      return "pad: unknown axis '" + args[1] + "' (leftx lefty rightx righty lefttrigger righttrigger)";
    }
    // ParseInt rejects non-digits first; the bounds are the signed 16-bit axis range.
    if (!ParseInt(args[2], &command->c) || command->c < -32768 || command->c > 32767) {
      return "pad: an axis value is a whole number from -32768 to 32767, not '" + args[2] + "'";
    }
  } else {
    return usage;
  }
  return std::string();
}

// Parses one command (without its frame prefix); answers an error text or "".
std::string ParseCommand(const std::string& text, SimCommand* command) {
  std::string rest;
  const std::string name = FirstWord(text, &rest);
  const std::vector<std::string> args = Words(rest);
  // Answers "" when the argument count matches; otherwise it answers the usage text, which the
  // caller returns at once.
  auto expectArgs = [&](size_t count, const char* usage) -> std::string {
    if (args.size() != count) return std::string("usage: ") + usage;
    return std::string();
  };

  if (name == "move") {
    if (auto e = expectArgs(2, "move DX DY"); !e.empty()) return e;
    command->kind = SimCommandKind::Move;
    if (!ParseInt(args[0], &command->a) || !ParseInt(args[1], &command->b)) {
      return "move: DX and DY must be whole numbers";
    }
  } else if (name == "press" || name == "release") {
    if (auto e = expectArgs(1, "press|release left|right|middle"); !e.empty()) return e;
    command->kind = name == "press" ? SimCommandKind::Press : SimCommandKind::Release;
    if (!ParseButton(args[0], &command->a)) {
      return name + ": button must be left, right or middle, not '" + args[0] + "'";
    }
  } else if (name == "key") {
    if (auto e = expectArgs(2, "key CODE down|up"); !e.empty()) return e;
    command->kind = SimCommandKind::Key;
    // Code 0 is refused, and 255 is the top, so every code indexes the 256-bit set in
    // TakeDueCommands.
    if (!ParseInt(args[0], &command->a) || command->a < 1 || command->a > 255) {
      return "key: CODE must be a scan code from 1 to 255, not '" + args[0] + "'";
    }
    if (args[1] == "down") command->b = 1;
    else if (args[1] == "up") command->b = 0;
    else return "key: expected down or up, not '" + args[1] + "'";
  } else if (name == "focus") {
    if (auto e = expectArgs(1, "focus lost|gained"); !e.empty()) return e;
    command->kind = SimCommandKind::Focus;
    if (args[0] == "gained") command->a = 1;
    else if (args[0] == "lost") command->a = 0;
    else return "focus: expected lost or gained, not '" + args[0] + "'";
  } else if (name == "shot" || name == "state") {
    // The rest of the line is the file name, so that names with blanks work.
    if (rest.empty()) return name + ": a file name is missing";
    command->kind = name == "shot" ? SimCommandKind::Shot : SimCommandKind::State;
    // rest keeps inner blanks and has already lost trailing ones to Trim, so "shot my frame.png"
    // names "my frame.png".
    command->text = rest;
  } else if (name == "quit") {
    if (auto e = expectArgs(0, "quit"); !e.empty()) return e;
    command->kind = SimCommandKind::Quit;
  } else if (name == "pad") {
    return ParsePad(args, command);
  } else if (name == "close") {
    if (auto e = expectArgs(0, "close"); !e.empty()) return e;
    command->kind = SimCommandKind::Close;
  } else if (name == "display") {
    // Only "display lost" (a=0) and "display lost present" (a=1) pass.
    if (args.empty() || args.size() > 2 || args[0] != "lost" || (args.size() == 2 && args[1] != "present")) {
      return "display: expected lost, or lost present";
    }
    command->kind = SimCommandKind::LoseDisplay;
    command->a = args.size() == 2 ? 1 : 0;
  } else {
    return "unknown command '" + name + "'";
  }
  return std::string();
}

}  // namespace

// Any int may be passed; out-of-range indices answer "?" instead of reading past the table.
const char* PadButtonName(int button) {
  return button >= 0 && button < static_cast<int>(std::size(kPadButtonNames)) ? kPadButtonNames[button] : "?";
}

const char* PadAxisName(int axis) {
  return axis >= 0 && axis < static_cast<int>(std::size(kPadAxisNames)) ? kPadAxisNames[axis] : "?";
}

bool ParseSimScript(const std::string& script, std::vector<SimCommand>* commands,
                    std::string* error) {
  std::istringstream lines(script);
  std::string line;
  // Counts every line, blank and comment lines too, so the numbers in messages and in command.line
  // match the file.
  int lineNumber = 0;
  uint64_t frame = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    std::string text = Trim(StripComment(line));
    if (text.empty()) continue;

    SimCommand command;
    command.line = lineNumber;
    auto fail = [&](const std::string& message) {
      *error = "line " + std::to_string(lineNumber) + ": " + message;
      return false;
    };
    if (text[0] == '@') {
      std::string rest;
      // substr(1) drops the '@'; "@ 5 move 1 2" gives an empty frame word, which ParseInt rejects.
      const std::string frameWord = FirstWord(text, &rest).substr(1);
      uint64_t newFrame = 0;
      if (!ParseInt(frameWord, &newFrame)) {
        return fail("'@" + frameWord + "' is not a frame number");
      }
      // Equal frames are allowed, so several commands can share a frame and keep their file order.
      if (newFrame < frame) {
        return fail("frame " + std::to_string(newFrame) + " comes after frame " +
                    std::to_string(frame) + " (frames must not decrease)");
      }
      // A bare "@N" line is refused rather than silently moving the frame.
      if (rest.empty()) return fail("a command is missing after '@" + frameWord + "'");
      frame = newFrame;
      text = rest;
    }
    // A line without a prefix takes the latest frame seen, or 0 before any prefix.
    command.frame = frame;
    if (std::string message = ParseCommand(text, &command); !message.empty()) {
      return fail(message);
    }
    commands->push_back(std::move(command));
  }
  return true;
}

std::vector<SimCommand> TakeDueCommands(SimScriptCursor* cursor, uint64_t frame) {
  std::vector<SimCommand> due;
  // Stops at the second change of one key within a call and leaves it for a later call, so both
  // changes are not delivered at the same moment. For example, with "@5 key 30 down" and "@5 key
  // 30 up", the call at frame 5 returns only the down, and the next call returns the up.
  std::bitset<256> keysChanged;
  while (cursor->next < cursor->commands.size()) {
    const SimCommand& command = cursor->commands[cursor->next];
    // The parser keeps frames non-decreasing, so the first command that is not yet due ends the
    // scan.
    if (command.frame > frame) break;
    if (command.kind == SimCommandKind::Key) {
      if (keysChanged.test(static_cast<size_t>(command.a))) break;
      keysChanged.set(static_cast<size_t>(command.a));
    }
    due.push_back(command);
    ++cursor->next;
  }
  return due;
}

bool ScriptExhausted(const SimScriptCursor& cursor) {
  return cursor.next >= cursor.commands.size();
}

// Shot, state and quit produce output or end the run but give the game no input. For example, if
// only "@900 shot end.png" remains, this answers false, so in the runner the built-in player takes
// over.
bool InputCommandsLeft(const SimScriptCursor& cursor) {
  for (size_t i = cursor.next; i < cursor.commands.size(); ++i) {
    switch (cursor.commands[i].kind) {
      case SimCommandKind::Shot:
      case SimCommandKind::State:
      case SimCommandKind::Quit:
        break;
      default:
        return true;
    }
  }
  return false;
}
