/*
 * Plays one recording. PlayReplay reads and checks the file, warns when the version differs, moves
 * the game into a temporary sandbox layout, restores the recorded start state and hands the bytes
 * to the replay engine, which drives the game through PlayRecordedPart. The request, the bytes and
 * the sandbox path sit in one function-local Playback, which the capture-free callbacks and the
 * program-end handler reach through State(). Once the game is prepared, every path leaves through
 * EndProgram with an exit code, and EndAtTheGamesEnd compares the played end state with the
 * recorded one.
 */
#include "app/replay/replay_playback.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay/recorded_part.h"
#include "app/replay/replay_folder.h"
#include "app/replay/replay_sandbox.h"
#include "app/replay/replay_state.h"
#include "app/startup.h"
#include "app/replay/state_json.h"
#include "app/version.h"
#include "base/program_end.h"
#include "base/replay/replay.h"
#include "base/files/player_file.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// temp stays empty while no sandbox exists, so RemoveTemp does nothing when it runs before a
// folder is made or runs a second time.
struct Playback {
  ReplayRequest request;
  std::string bytes;
  fs::path temp;
};

// A function-local static, built on first use and shared by every function here.
Playback& State() {
  static Playback state;
  return state;
}

// Errors from remove_all land in error and are dropped. Clearing temp afterwards makes the later
// program-end call a no-op after an early removal.
void RemoveTemp() {
  std::error_code error;
  if (!State().temp.empty()) fs::remove_all(State().temp, error);
  State().temp.clear();
}

// The exit code of each way a playback stops.
ExitCode ExitCodeOf(replay::PlaybackStop stop) {
  switch (stop) {
    case replay::PlaybackStop::Ended: return ExitCode::Normal;
    case replay::PlaybackStop::Diverged: return ExitCode::ReplayDiverged;
    case replay::PlaybackStop::Damaged: return ExitCode::ReplayDamaged;
    case replay::PlaybackStop::CutShort: return ExitCode::ReplayCutShort;
  }
  // Reached only for a value outside the four named stops, which counts as damage.
  return ExitCode::ReplayDamaged;
}

// Departure: a playback never writes the player's files: it plays in a layout of its own, a
// temporary folder with the recording's player files and links to the game's read-only data.
bool EnterSandbox(const replay::Header& header, const game_folder::Layout& layout) {
  Playback& playback = State();
  playback.temp = fs::path(CreatePrivateTempFolder("varnex-replay-"));
  if (playback.temp.empty()) {
    std::fprintf(stderr, "varnex: no temporary folder for the replay's files\n");
    return false;
  }
  // Every end from here on, the runner's own (--max-frames, --max-ms, quit) included, removes
  // it; the game's shut-down, registered later, runs before.
  AtProgramEnd(RemoveTemp);
  game_folder::Layout sandbox;
  // On failure the folder goes at once, because PlayReplay then returns instead of ending the
  // program.
  if (!PrepareReplayData(layout, playback.temp.string(), &sandbox)) {
    RemoveTemp();
    std::fprintf(stderr, "varnex: the replay's game data could not be prepared\n");
    return false;
  }
  // The active layout switches to the sandbox only after its data folder exists.
  UseRecordedPlayerFiles(sandbox, header);
  return true;
}

// The game's end in the playback: its state against the recorded end; the process ends here.
[[noreturn]] void EndAtTheGamesEnd() {
  const std::string played = GameStateJson(replay::FrameNumber());
  // The end state is written even when the playback then proves damaged or diverged. A file that
  // cannot be opened is silently skipped.
  if (!State().request.endStatePath.empty()) {
    std::FILE* out = std::fopen(State().request.endStatePath.c_str(), "wb");
    if (out) {
      std::fwrite(played.data(), 1, played.size(), out);
      std::fclose(out);
    }
  }
  std::string recorded, why;
  replay::PlaybackStop stop = replay::TakePlaybackEnd(&recorded, &why);
  if (stop != replay::PlaybackStop::Ended) {
    std::fprintf(stderr, "varnex: replay: %s\n", why.c_str());
  } else if (recorded != played) {
    std::fprintf(stderr, "varnex: replay: the game diverged: its end differs from the recorded end\n"
                         "  recorded: %s\n  played:   %s", replay::PrintableText(recorded).c_str(), played.c_str());
    stop = replay::PlaybackStop::Diverged;
  }
  EndProgram(ExitCodeOf(stop));
}

}  // namespace

std::string CheckReplayFile(const std::string& path, std::string* bytes) {
  std::error_code error;
  // With an error_code, is_regular_file answers false instead of throwing, so a missing path and a
  // folder get the same message.
  if (!fs::is_regular_file(path, error)) return "'" + path + "' is not a readable file";
  if (!ReadWholeFileAtPath(path, bytes, kReplayReadLimit)) {
    // On error, file_size returns the largest value, which would exceed any limit. The !error test
    // keeps that case from being reported as too large, so it falls back to "cannot be read".
    const bool tooLarge = fs::file_size(path, error) > kReplayReadLimit && !error;
    return "'" + path + (tooLarge ? "' is too large for a replay" : "' cannot be read");
  }
  const std::string problem = replay::CheckReplay(*bytes);
  if (!problem.empty()) return "'" + path + "': " + problem;
  return std::string();
}

ExitCode PlayReplay(const ReplayRequest& request, const game_folder::Layout& layout) {
  Playback& playback = State();
  playback.request = request;
  if (std::string problem = CheckReplayFile(request.file, &playback.bytes); !problem.empty()) {
    std::fprintf(stderr, "varnex: replay %s\n", problem.c_str());
    return ExitCode::ReplayDamaged;
  }
  replay::ReplayReader reader;
  reader.Open(playback.bytes);
  const replay::Header header = reader.header();
  // A version mismatch only warns; playback goes on.
  if (header.programVersion != VersionText()) {
    std::fprintf(stderr, "varnex: the replay was recorded by version %s, this is %s: it may differ\n",
                 replay::PrintableText(header.programVersion).c_str(), VersionText().c_str());
  }
  if (!EnterSandbox(header, layout)) return ExitCode::ReplayDamaged;

  platform::CatchQuitSignals();
  PrepareGame();
  // RestoreStart runs after PrepareGame, so the recorded start values are the last ones written
  // before play begins.
  if (std::string problem = RestoreStart(header); !problem.empty()) {
    std::fprintf(stderr, "varnex: replay '%s': %s\n", request.file.c_str(), problem.c_str());
    // From here the game is prepared, so failures end the program instead of returning.
    EndProgram(ExitCode::ReplayDamaged);
  }
  replay::PlaybackOptions options;
  options.onScreen = request.onScreen;
  options.checksum = PlayStateChecksum;
  // The engine calls this with the way the playback stopped, and it becomes the exit code through
  // ExitCodeOf.
  options.stop = [](replay::PlaybackStop stop, const std::string& why) {
    std::fprintf(stderr, "varnex: replay: %s\n", why.c_str());
    EndProgram(ExitCodeOf(stop));
  };
  // The recorded game lost its display here: the handler's saves, then its end.
  options.displayLost = [] {
    SaveOnDisplayLost();
    EndAtTheGamesEnd();
  };
  std::string error;
  if (!replay::StartPlayback(playback.bytes, options, &error)) {
    std::fprintf(stderr, "varnex: replay: %s\n", error.c_str());
    EndProgram(ExitCode::ReplayDamaged);
  }
  // EndAtTheGamesEnd is noreturn, which is why PlayReplay needs no return statement after it.
  PlayRecordedPart();
  EndAtTheGamesEnd();
}

std::string RecordedEndState(const std::string& bytes, std::string* error) {
  replay::ReplayReader reader;
  if (!reader.Open(bytes)) {
    *error = reader.error();
    return std::string();
  }
  replay::Reading reading;
  // Readings are scanned in order and the first End's text is answered. An exhausted loop with no
  // reader error means the data stopped before any End.
  while (reader.Next(&reading)) {
    if (reading.kind == replay::Kind::End) return reading.text;
  }
  *error = reader.error().empty() ? "the recording has no end (it was cut short)" : reader.error();
  return std::string();
}
