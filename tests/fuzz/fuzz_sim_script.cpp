// Fuzzes varnex-sim's script parser: any bytes are either refused with a line number or
// give commands whose values are in range.
#include <cstdint>
#include <cstdlib>
#include <string>

// The parser is part of varnex-sim's own sources, not of a library.
#include "app/sim/sim_script.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<SimCommand> commands;
  std::string error;
  if (!ParseSimScript(script, &commands, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  uint64_t frame = 0;
  int line = 0;
  for (const SimCommand& command : commands) {
    if (command.frame < frame || command.line <= line) std::abort();
    frame = command.frame;
    line = command.line;
    if (command.kind == SimCommandKind::Key && (command.a < 1 || command.a > 255)) std::abort();
    if ((command.kind == SimCommandKind::Press || command.kind == SimCommandKind::Release) &&
        (command.a < 0 || command.a > 2)) {
      std::abort();
    }
    if ((command.kind == SimCommandKind::Shot || command.kind == SimCommandKind::State) &&
        command.text.empty()) {
      std::abort();
    }
  }
  // Handing out: every command exactly once, whatever the pump frames.
  SimScriptCursor cursor{commands};
  size_t handedOut = 0;
  for (uint64_t pump = 0; !ScriptExhausted(cursor) && pump < 4 * commands.size() + 4; ++pump) {
    handedOut += TakeDueCommands(&cursor, frame).size();
  }
  if (handedOut != commands.size()) std::abort();
  return 0;
}
