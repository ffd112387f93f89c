// varnex-sim: the game on the headless backend, driven by a script and, optionally, by the
// built-in player. Bad options or script lines stop it before the game starts.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/sim/autopilot.h"
#include "app/sim/frame_shot.h"
#include "app/sim/replay_script.h"
#include "app/sim/sim_script.h"
#include "app/replay/state_json.h"
#include "shell/screen.h"
#include "app/command_line.h"
#include "app/replay/replay_playback.h"
#include "app/startup.h"
#include "base/exit_codes.h"
#include "base/os/game_folder.h"
#include "base/os/whole_file.h"
#include "base/files/settings_seed.h"
#include "base/program_end.h"
#include "base/services/random.h"
#include "base/replay/replay.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

struct SimOptions {
  std::string dir;
  uint32_t seed = 1;
  std::string scriptPath;
  uint64_t maxFrames = 0;   // 0: no limit
  uint64_t maxMs = 0;       // 0: no limit; game time on the virtual clock
  bool autopilot = false;
  std::string replayPath;
  bool toScript = false;
  std::string endStatePath;
  std::string recordedEndPath;
};

struct SimRun {
  SimOptions options;
  SimScriptCursor script;
  uint64_t lastAutopilotFrame = UINT64_MAX;
  uint32_t startTick = 0;
};

SimRun& State() {
  static SimRun state;
  return state;
}

const char kUsage[] =
    "usage: varnex-sim [--dir DIR] [--seed N] [--script FILE] [--max-frames N] [--max-ms N]\n"
    "                  [--autopilot]\n"
    "       varnex-sim --replay FILE [--dir DIR] [--script FILE] [--end-state OUT]\n"
    "                  [--recorded-end OUT] [--to-script] [--max-frames N] [--max-ms N]\n"
    "  --dir DIR        working folder of the game (default: the current one)\n"
    "  --seed N         seed of the random generator (default 1)\n"
    "  --script FILE    input script, read before changing to DIR\n"
    "  --max-frames N   end after N frames, presented or waited (commands due at frame N\n"
    "                   still run); exit code 0\n"
    "  --max-ms N       stop a run that is still going after N ms of game time, whatever the\n"
    "                   screen, with a message and exit code 3\n"
    "  --autopilot      a built-in player takes over when the script has no input left\n"
    "  --replay FILE    play a recorded game as fast as possible; exit code 4 when it\n"
    "                   diverges from the recording, 5 for a damaged file; a script may\n"
    "                   add shot, state and quit commands, at frames as the run counted them\n"
    "  --end-state OUT  with --replay: the played game's end state (JSON)\n"
    "  --recorded-end OUT  with --replay: write the recording's own end state and stop\n"
    "  --to-script      with --replay: print the equivalent input script and stop\n"
    "File names in the script (shot, state) are taken relative to DIR.\n";

// Bad options or script: the message and the usage go to standard error and the runner ends
// before the game starts.
ExitCode UsageError(const std::string& message) {
  std::fprintf(stderr, "varnex-sim: %s\n%s", message.c_str(), kUsage);
  return ExitCode::Usage;
}

// Options, or why there are none: a bad option (its message) or --help (no message).
struct ParsedOptions {
  SimOptions options;
  bool help = false;
  std::string error;
};

template <typename Int>
bool ParseNumberOption(const std::string& name, const std::string& value, Int* out, std::string* error) {
  std::istringstream in(value);
  unsigned long long number = 0;
  if (value.empty() || value[0] == '-' || !(in >> number) || !in.eof() ||
      number > static_cast<unsigned long long>(static_cast<Int>(~Int{0}))) {
    *error = name + " needs a whole number >= 0, not '" + value + "'";
    return false;
  }
  *out = static_cast<Int>(number);
  return true;
}

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  SimOptions& options = parsed.options;
  auto refuse = [&](const std::string& message) {
    parsed.error = message;
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool hasValue = false;
    if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    if (name == "--help" || name == "-h") {
      parsed.help = true;
      return parsed;
    }
    if (name == "--autopilot") {
      if (hasValue) return refuse("--autopilot takes no value");
      options.autopilot = true;
      continue;
    }
    if (name == "--to-script") {
      if (hasValue) return refuse("--to-script takes no value");
      options.toScript = true;
      continue;
    }
    if (name != "--dir" && name != "--seed" && name != "--script" && name != "--max-frames" &&
        name != "--max-ms" && name != "--replay" && name != "--end-state" && name != "--recorded-end") {
      return refuse("unknown option '" + name + "'");
    }
    if (!hasValue) {
      if (i + 1 >= argc) return refuse(name + " needs a value");
      value = argv[++i];
    }
    uint32_t ms = 0;   // --max-ms bounds differences of the 32-bit clock
    bool number = true;
    if (name == "--replay") options.replayPath = value;
    else if (name == "--end-state") options.endStatePath = value;
    else if (name == "--recorded-end") options.recordedEndPath = value;
    else if (name == "--dir") options.dir = value;
    else if (name == "--script") options.scriptPath = value;
    else if (name == "--seed") number = ParseNumberOption<uint32_t>(name, value, &options.seed, &parsed.error);
    else if (name == "--max-ms") number = ParseNumberOption<uint32_t>(name, value, &ms, &parsed.error);
    else number = ParseNumberOption<uint64_t>(name, value, &options.maxFrames, &parsed.error);
    if (!number) return parsed;
    if (name == "--max-ms") options.maxMs = ms;
    if (name == "--max-frames" && options.maxFrames == 0) return refuse("--max-frames needs at least 1");
    if (name == "--max-ms" && options.maxMs == 0) return refuse("--max-ms needs at least 1");
  }
  if (options.replayPath.empty() && (options.toScript || !options.endStatePath.empty() ||
                                     !options.recordedEndPath.empty())) {
    return refuse("--to-script, --end-state and --recorded-end go with --replay");
  }
  if (!options.replayPath.empty() && options.autopilot) return refuse("--autopilot cannot play a replay");
  return parsed;
}

// A path given on the command line, made absolute before the runner changes folder.
std::string Absolute(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

// --replay: what needs no game (the script, the recorded end), or the playback.
ExitCode RunReplay(const SimOptions& options) {
  if (options.toScript || !options.recordedEndPath.empty()) {
    std::string bytes;
    if (std::string problem = CheckReplayFile(options.replayPath, &bytes); !problem.empty()) {
      std::fprintf(stderr, "varnex-sim: replay %s\n", problem.c_str());
      return ExitCode::ReplayDamaged;
    }
    std::string error;
    if (options.toScript) {
      std::fputs(ReplayToScript(bytes, &error).c_str(), stdout);
    } else {
      const std::string end = RecordedEndState(bytes, &error);
      std::FILE* out = error.empty() ? std::fopen(options.recordedEndPath.c_str(), "wb") : nullptr;
      if (out) {
        std::fwrite(end.data(), 1, end.size(), out);
        std::fclose(out);
      } else if (error.empty()) {
        error = "cannot write '" + options.recordedEndPath + "'";
      }
    }
    if (!error.empty()) {
      std::fprintf(stderr, "varnex-sim: replay: %s\n", error.c_str());
      return ExitCode::ReplayDamaged;
    }
    return ExitCode::Normal;
  }
  ReplayRequest request;
  request.file = options.replayPath;
  request.endStatePath = options.endStatePath;
  return PlayReplay(request, game_folder::DecideLayoutFromEnvironment(
                                 "", InstallDataFolder(game_folder::ExecutableFolder(), VARNEX_DATA_FROM_EXE)));
}

// A long game's script (--to-script) is some MB; the bound only keeps a wrong file out of memory.
constexpr size_t kScriptReadLimit = size_t{1} << 30;

// The script's commands, or no value when it cannot be read or parsed (said on standard error).
std::optional<std::vector<SimCommand>> LoadScript(const std::string& path) {
  std::vector<SimCommand> commands;
  if (path.empty()) return commands;
  std::string text;
  if (!ReadWholeFileAtPath(path, &text, kScriptReadLimit)) {
    UsageError("cannot read script '" + path + "' (a regular file of at most 1 GiB)");
    return std::nullopt;
  }
  std::string error;
  if (!ParseSimScript(text, &commands, &error)) {
    std::fprintf(stderr, "varnex-sim: %s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  return commands;
}

[[noreturn]] void CommandFailed(const SimCommand& command, const std::string& what) {
  std::fprintf(stderr, "varnex-sim: script line %d: %s\n", command.line, what.c_str());
  EndProgram(ExitCode::ScriptCommandFailed);
}

void Execute(const SimCommand& command, uint64_t frame) {
  switch (command.kind) {
    case SimCommandKind::Move:
      headless::InjectMouseMotion(command.a, command.b);
      break;
    case SimCommandKind::Press:
    case SimCommandKind::Release:
      headless::InjectMouseButton(command.a, command.kind == SimCommandKind::Press);
      break;
    case SimCommandKind::Key:
      headless::InjectKey(command.a, command.b != 0);
      break;
    case SimCommandKind::Focus:
      headless::InjectFocus(command.a != 0);
      break;
    case SimCommandKind::Shot:
      if (!WriteFrameShot(command.text)) {
        CommandFailed(command, "could not write the frame to '" + command.text + "'" +
                                   (headless::FramesPresented() == 0 ? " (no frame yet)" : ""));
      }
      break;
    case SimCommandKind::State:
      if (!WriteGameStateJson(command.text, frame)) {
        CommandFailed(command, "could not write the state to '" + command.text + "'");
      }
      break;
    case SimCommandKind::Quit:
      EndProgram(ExitCode::Normal);
    case SimCommandKind::LoseDisplay:
      if (command.a == 0) headless::LoseDisplay();
      headless::LoseDisplayAtNextPresent();
      break;
    case SimCommandKind::Close:
      headless::InjectQuit();
      break;
    case SimCommandKind::Pad:
      switch (command.a) {
        case kPadConnect: headless::InjectPadConnected(true); break;
        case kPadDisconnect: headless::InjectPadConnected(false); break;
        case kPadDown: headless::InjectPadButton(command.b, true); break;
        case kPadUp: headless::InjectPadButton(command.b, false); break;
        default: headless::InjectPadAxis(command.b, command.c); break;
      }
      break;
  }
}

void RunDueCommands(uint64_t frame) {
  for (const SimCommand& command : TakeDueCommands(&State().script, frame)) {
    Execute(command, frame);
  }
}

// --max-ms: a bound on game time, checked wherever the game polls or a frame passes, so that
// no screen can keep a run going for ever.
void CheckTimeBound() {
  SimRun& run = State();
  if (run.options.maxMs == 0) return;
  const uint32_t elapsed = platform::TickCount() - run.startTick;
  if (elapsed < run.options.maxMs) return;
  std::fprintf(stderr,
               "varnex-sim: run cut short by --max-ms %llu: still running after %u ms of game "
               "time, at frame %llu in screen '%s'\n",
               static_cast<unsigned long long>(run.options.maxMs), elapsed,
               static_cast<unsigned long long>(headless::FramesElapsed()), ScreenName(CurrentScreen()));
  EndProgram(ExitCode::RunCutShort);
}

void OnPump(uint64_t frame) {
  SimRun& run = State();
  CheckTimeBound();
  if (!run.options.replayPath.empty()) {
    // A replay's script counts frames as the recorded run did, as its end state does; nothing
    // runs during the start-up before it.
    if (replay::PlayingBack()) RunDueCommands(replay::FrameNumber());
    return;
  }
  RunDueCommands(frame);
  // The pump can run several times in one frame; the player acts once per frame.
  if (run.options.autopilot && !InputCommandsLeft(run.script) && run.lastAutopilotFrame != frame) {
    run.lastAutopilotFrame = frame;
    AutopilotStep(frame);
  }
}

void OnFrame(uint64_t frame) {
  SimRun& run = State();
  CheckTimeBound();
  if (run.options.maxFrames == 0 || frame < run.options.maxFrames) return;
  // A command scheduled for the last frame (a final shot or state) still runs.
  if (run.options.replayPath.empty()) RunDueCommands(frame);
  else if (replay::PlayingBack()) RunDueCommands(replay::FrameNumber());
  EndProgram(ExitCode::Normal);
}

}  // namespace

// Everything before the game starts returns here with its code; once the game runs, the
// runner's own ends (quit, --max-frames, --max-ms, a failed command) go through EndProgram.
int main(int argc, char** argv) {
  SimRun& run = State();
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (parsed.help) {
    std::fputs(kUsage, stdout);
    return ExitStatus(ExitCode::Normal);
  }
  if (!parsed.error.empty()) return ExitStatus(UsageError(parsed.error));
  run.options = std::move(parsed.options);
  // Read before changing folder: the script's path is the caller's.
  std::optional<std::vector<SimCommand>> commands = LoadScript(run.options.scriptPath);
  if (!commands) return ExitStatus(ExitCode::Usage);
  run.script.commands = std::move(*commands);
  run.options.replayPath = Absolute(run.options.replayPath);
  run.options.endStatePath = Absolute(run.options.endStatePath);
  run.options.recordedEndPath = Absolute(run.options.recordedEndPath);
  if (!run.options.replayPath.empty()) {
    for (const SimCommand& command : run.script.commands) {
      if (command.kind != SimCommandKind::Shot && command.kind != SimCommandKind::State &&
          command.kind != SimCommandKind::Quit) {
        return ExitStatus(UsageError("a replay's script may only hold shot, state and quit (line " +
                                     std::to_string(command.line) + ")"));
      }
    }
  }
  if (!run.options.dir.empty()) {
    std::error_code error;
    std::filesystem::current_path(run.options.dir, error);
    if (error) return ExitStatus(UsageError("cannot change to folder '" + run.options.dir + "': " + error.message()));
  }
  // The runner's game folder stays the working folder (--dir); an installed runner still takes
  // the install's data and keeps the player's files in the user folder.
  // A replay chooses its own layout: the player's files go to a temporary folder.
  if (run.options.replayPath.empty()) {
    const game_folder::Layout layout = game_folder::DecideLayoutFromEnvironment(
        "", InstallDataFolder(game_folder::ExecutableFolder(), VARNEX_DATA_FROM_EXE));
    game_folder::Use(layout);
    SeedDefaultSettings(layout);
  }
  SeedRandomGenerator(run.options.seed);
  headless::SetPumpHook(OnPump);
  headless::SetFrameHook(OnFrame);
  // A playback reads no input from the platform: its scripts run where the game reads it.
  replay::SetPlaybackReadHook([] { OnPump(headless::FramesElapsed()); });
  run.startTick = platform::TickCount();
  if (!run.options.replayPath.empty()) return ExitStatus(RunReplay(run.options));
  return ExitStatus(StartUp());
}
