#include "app/replay_session.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "app/main_menu.h"
#include "app/startup.h"
#include "app/state_json.h"
#include "app/version.h"
#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/file_system.h"
#include "base/random.h"
#include "base/replay.h"
#include "base/whole_file.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "game/saved_game.h"
#include "meta/highscore_screen.h"
#include "meta/highscore_table.h"
#include "platform/platform.h"
#include "shell/backdrop.h"
#include "shell/frame_input.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;

// The player's files a game reads from disk: recorded as they were at its start.
constexpr const char* kPlayerFiles[] = {kSavePath, kSaveIconPath, kHighscorePath, kSettingsPath};
constexpr const char* kFilePrefix = "file:";
constexpr size_t kPlayerFileLimit = 4 * 1024 * 1024;
// A replay file is read whole; a long game writes a few MB.
constexpr size_t kReplayReadLimit = 512u * 1024 * 1024;
constexpr const char* kReplayExtension = ".vxr";
constexpr const char* kPieceMark = ".vxr.part";
constexpr const char* kGamePrefix = "game-";

// --- Small records as bytes ------------------------------------------------------------------

std::string Int32Bytes(std::initializer_list<int64_t> values) {
  std::string bytes(4 * values.size(), '\0');
  size_t i = 0;
  for (int64_t value : values) {
    WriteLe32(reinterpret_cast<uint8_t*>(bytes.data()) + 4 * i++, static_cast<uint32_t>(value));
  }
  return bytes;
}

bool ReadInt32s(std::string_view bytes, size_t count, int32_t* out) {
  if (bytes.size() != 4 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i));
  }
  return true;
}

std::string SettingsBytes(const Settings& s) {
  return Int32Bytes({s.MusicVolume, s.HitVolume, s.ShotVolume, s.ClickVolume, s.CompactGauges,
                     s.PanelHidden, s.MapCount}) +
         s.MusicFile;
}

bool RestoreSettings(std::string_view bytes) {
  int32_t v[7];
  if (bytes.size() < 28 || !ReadInt32s(bytes.substr(0, 28), 7, v)) return false;
  Settings& s = GameSettings();
  s.MusicVolume = v[0];
  s.HitVolume = v[1];
  s.ShotVolume = v[2];
  s.ClickVolume = v[3];
  s.CompactGauges = v[4];
  s.PanelHidden = v[5];
  s.MapCount = v[6];
  s.MusicFile = std::string(bytes.substr(28));
  return true;
}

std::string FrameInputBytes() {
  const FrameInputState& in = FrameInput();
  return Int32Bytes({in.PointerX, in.PointerY, in.LeftPressFrames, in.LeftHeld, in.RightPressFrames,
                     in.AnimationTick});
}

bool RestoreFrameInput(std::string_view bytes) {
  int32_t v[6];
  if (!ReadInt32s(bytes, 6, v)) return false;
  FrameInputState& in = FrameInput();
  in.PointerX = v[0];
  in.PointerY = v[1];
  in.LeftPressFrames = static_cast<int8_t>(v[2]);
  in.LeftHeld = v[3];
  in.RightPressFrames = static_cast<int8_t>(v[4]);
  in.AnimationTick = v[5];
  return true;
}

// The pictures are kept as their handles: start-up creates them in a fixed order, so a
// playback's start-up gives every picture the handle it had when the game was recorded.
std::string BackdropBytes() {
  const BackdropState& b = Backdrop();
  return Int32Bytes({static_cast<int64_t>(b.FirstBackdropPicture), static_cast<int64_t>(b.SecondBackdropPicture),
                     b.FirstBackdropIndex, b.SecondBackdropIndex, b.FirstBackdropY, b.SecondBackdropY});
}

bool RestoreBackdrop(std::string_view bytes) {
  int32_t v[6];
  if (!ReadInt32s(bytes, 6, v)) return false;
  Backdrop() = BackdropState{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

std::string RoundBytes() {
  const RoundRecord& round = LastRound();
  return Int32Bytes({round.Score, static_cast<int64_t>(round.RoundClock)}) + round.PlayerName;
}

bool RestoreRound(std::string_view bytes) {
  int32_t v[2];
  if (bytes.size() < 8 || !ReadInt32s(bytes.substr(0, 8), 2, v)) return false;
  LastRound() = RoundRecord{v[0], static_cast<uint32_t>(v[1]), std::string(bytes.substr(8))};
  return true;
}

// What a game starts from besides the files: the generator, the input devices and the
// records that carry over from the menu.
struct StartPart {
  const char* name;
  std::string (*capture)();
  bool (*restore)(std::string_view);
};
const StartPart kStartParts[] = {
    {"random", RandomStateBytes, RestoreRandomState},
    {"keyboard", KeyboardStateBytes, RestoreKeyboardState},
    {"mouse", MouseStateBytes, RestoreMouseState},
    {"frame input", FrameInputBytes, RestoreFrameInput},
    {"backdrop", BackdropBytes, RestoreBackdrop},
    {"settings", [] { return SettingsBytes(GameSettings()); }, RestoreSettings},
    {"last round", RoundBytes, RestoreRound},
    {"name entry", [] { return NameEntryText(); },
     [](std::string_view bytes) {
       NameEntryText() = std::string(bytes);
       return true;
     }},
};

replay::Header CaptureStart() {
  replay::Header header;
  header.programVersion = VersionText();
  for (const char* name : kPlayerFiles) {
    std::string bytes;
    if (ReadWholeFile(name, &bytes, kPlayerFileLimit)) {
      header.start.push_back({std::string(kFilePrefix) + name, std::move(bytes)});
    }
  }
  for (const StartPart& part : kStartParts) header.start.push_back({part.name, part.capture()});
  return header;
}

// "" when every part was restored, else the part that was not.
std::string RestoreStart(const replay::Header& header) {
  for (const StartPart& part : kStartParts) {
    const replay::StartEntry* entry = header.Find(part.name);
    if (!entry || !part.restore(entry->bytes)) return std::string("its start state (") + part.name + ") is damaged";
  }
  return std::string();
}

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// A recording's own texts shown in a message or written into a script: printable ASCII only,
// so that a crafted file can neither add script lines nor send control sequences to a terminal.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}

std::string InFolder(const std::string& fileName) { return std::string(kReplayFolder) + "\\" + fileName; }

std::string PieceName(const std::string& name, int piece) {
  return name + ".part" + std::to_string(piece);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// --- Recording ---------------------------------------------------------------------------------

GameRecording::GameRecording() {
  if (replay::PlayingBack()) return;
  TidyReplayFolder();
  if (CreateFolderByName(kReplayFolder) == 0) {
    std::fprintf(stderr, "varnex: the replay folder could not be made; this game is not recorded\n");
    return;
  }
  // Two games can start within one second (the runner's): the second gets a number.
  const std::string stem = kGamePrefix + LocalStamp();
  name_ = InFolder(stem + kReplayExtension);
  for (int n = 2; FileSizeByName(name_) != -1 || FileSizeByName(PieceName(name_, 1)) != -1; ++n) {
    name_ = InFolder(stem + "-" + std::to_string(n) + kReplayExtension);
  }
  active_ = true;
  replay::StartRecording(CaptureStart(), PlayStateChecksum, [this](std::string_view piece) {
    bytes_.append(piece);
    // Each piece is a file of its own, written whole and crash-safe; a crash leaves the pieces
    // so far, which the next start joins into a replay.
    if (!ReplaceWholeFile(PieceName(name_, ++pieces_), piece)) --pieces_;
  });
}

GameRecording::~GameRecording() {
  // A game left without Finish (the program ends inside it): what was recorded stays in pieces.
  if (active_) replay::AbandonRecording();
}

void GameRecording::Finish(int highscoreRow) {
  if (!active_) return;
  active_ = false;
  bytes_ += replay::FinishRecording(GameStateJson(replay::FramesSinceStart()));
  std::string finalName = name_;
  if (highscoreRow >= 0) {
    char stem[96];
    std::snprintf(stem, sizeof stem, "highscore-row%02d-%s-%d", highscoreRow + 1, LocalStamp().c_str(),
                  LastRound().Score);
    finalName = InFolder(std::string(stem) + kReplayExtension);
  }
  if (!ReplaceWholeFile(finalName, bytes_)) {
    std::fprintf(stderr, "varnex: the replay could not be written; its pieces are kept\n");
    return;
  }
  for (int piece = 1; piece <= pieces_; ++piece) DeleteFileByName(PieceName(name_, piece));
  TidyReplayFolder();
}

void TidyReplayFolder() {
  std::vector<std::string> names = FileNamesInFolder(kReplayFolder);
  std::sort(names.begin(), names.end());
  // Pieces of a game that never finished: joined in order into its replay.
  for (const std::string& name : names) {
    const size_t mark = name.find(kPieceMark);
    if (mark == std::string::npos || !EndsWith(name, std::string(kPieceMark) + "1")) continue;
    const std::string replayName = name.substr(0, mark) + kReplayExtension;
    // A crash between the whole file's write and the pieces' removal: the file is complete.
    if (FileSizeByName(InFolder(replayName)) > 0) {
      for (int k = 1; DeleteFileByName(InFolder(PieceName(replayName, k))) != 0; ++k) {
      }
      continue;
    }
    std::string joined;
    int piece = 1;
    for (std::string bytes; ReadWholeFile(InFolder(PieceName(replayName, piece)), &bytes, kReplayReadLimit); ++piece) {
      joined += bytes;
    }
    if (!ReplaceWholeFile(InFolder(replayName), joined)) continue;
    for (int k = 1; k < piece; ++k) DeleteFileByName(InFolder(PieceName(replayName, k)));
  }
  names = FileNamesInFolder(kReplayFolder);
  std::vector<std::string> games;
  for (const std::string& name : names) {
    if (name.rfind(kGamePrefix, 0) == 0 && EndsWith(name, kReplayExtension)) games.push_back(name);
  }
  // The stamp in the name sorts by time: the oldest go first.
  std::sort(games.begin(), games.end());
  for (size_t i = 0; i + kKeptReplays < games.size(); ++i) DeleteFileByName(InFolder(games[i]));
}

uint32_t PlayStateChecksum() {
  const std::string save = EncodeSavedGame(CaptureSavedGame());
  const std::string extra = FrameInputBytes() + NameEntryText();
  return Crc32(extra, Crc32(save));
}

// --- Playback ----------------------------------------------------------------------------------

namespace {

struct Playback {
  ReplayRequest request;
  std::string bytes;
  fs::path temp;
};

Playback& Current() {
  static Playback playback;
  return playback;
}

void RemoveTemp() {
  std::error_code error;
  if (!Current().temp.empty()) fs::remove_all(Current().temp, error);
  Current().temp.clear();
}

[[noreturn]] void EndPlayback(int code) {
  std::fflush(nullptr);
  ShutDownEngine();
  ReleaseProgramMemory();
  RemoveTemp();
  std::exit(code);
}

bool IsPlayerFile(const std::string& name) {
  if (name == "Replays" || EndsWith(name, ".new")) return true;
  for (const char* path : kPlayerFiles) {
    const std::string file = std::string(path).substr(std::string(path).rfind('\\') + 1);
    if (name == file) return true;
  }
  return false;
}

// A data folder of links to the game's read-only files, without the player's own: the game
// then finds its pictures and music, and every player file it reads or writes lands in the
// temporary player folder.
// A link where the system makes them for anyone; a copy elsewhere (Windows without the
// developer mode's right to make links).
void LinkOrCopy(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::create_symlink(fs::absolute(source), target, error);
  if (error) fs::copy_file(source, target, error);
}

bool LinkReadOnlyData(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::create_directories(target / "Varnex Data", error);
  if (error) return false;
  if (fs::exists(source / "VarnexIcon.png")) LinkOrCopy(source / "VarnexIcon.png", target / "VarnexIcon.png");
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "Varnex Data", error)) {
    const std::string name = entry.path().filename().string();
    if (IsPlayerFile(name)) continue;
    LinkOrCopy(entry.path(), target / "Varnex Data" / name);
  }
  return true;
}

// A fresh folder only this user can enter, under the system's temporary folder (TMPDIR, or
// Windows' own); "" when none could be made.
fs::path MakePrivateTempFolder() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("varnex-replay-" + std::to_string(random() % 1000000000000ull));
    // create_directory answers false for a name that exists: the folder is new and ours.
    if (fs::create_directory(candidate, error) && !error) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
      return candidate;
    }
  }
  return {};
}

}  // namespace

std::string CheckReplayFile(const std::string& path, std::string* bytes) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return "'" + path + "' is not a readable file";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "'" + path + "' cannot be read";
  bytes->clear();
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes->append(buffer, got);
    if (bytes->size() > kReplayReadLimit) break;
  }
  std::fclose(file);
  if (bytes->size() > kReplayReadLimit) return "'" + path + "' is too large for a replay";
  const std::string problem = replay::CheckReplay(*bytes);
  if (!problem.empty()) return "'" + path + "': " + problem;
  return std::string();
}

int PlayReplay(const ReplayRequest& request, const game_folder::Layout& layout) {
  Playback& playback = Current();
  playback.request = request;
  if (std::string problem = CheckReplayFile(request.file, &playback.bytes); !problem.empty()) {
    std::fprintf(stderr, "varnex: replay %s\n", problem.c_str());
    return kReplayBadFileExitCode;
  }
  replay::ReplayReader reader;
  reader.Open(playback.bytes);
  const replay::Header header = reader.header();
  if (header.programVersion != VersionText()) {
    std::fprintf(stderr, "varnex: the replay was recorded by version %s, this is %s: it may differ\n",
                 Printable(header.programVersion).c_str(), VersionText().c_str());
  }

  playback.temp = MakePrivateTempFolder();
  if (playback.temp.empty()) {
    std::fprintf(stderr, "varnex: no temporary folder for the replay's files\n");
    return kReplayBadFileExitCode;
  }
  // The runner's own ends (--max-frames, --max-ms, quit) leave through exit as well.
  std::atexit(RemoveTemp);
  const fs::path source = layout.installed ? fs::path(layout.installDir)
                                           : fs::absolute(layout.gameDir.empty() ? "." : layout.gameDir);
  if (!LinkReadOnlyData(source, playback.temp / "data")) {
    RemoveTemp();
    std::fprintf(stderr, "varnex: the replay's game data could not be prepared\n");
    return kReplayBadFileExitCode;
  }
  game_folder::Layout sandbox;
  sandbox.gameDir = layout.gameDir;
  sandbox.installDir = (playback.temp / "data").string();
  sandbox.userDir = (playback.temp / "player").string();
  sandbox.installed = true;
  game_folder::Use(sandbox);
  for (const replay::StartEntry& entry : header.start) {
    if (entry.name.rfind(kFilePrefix, 0) != 0) continue;
    const std::string file = entry.name.substr(std::string(kFilePrefix).size());
    // Only the player's own files, by their fixed names: a replay names nothing else.
    if (std::find_if(std::begin(kPlayerFiles), std::end(kPlayerFiles),
                     [&](const char* known) { return file == known; }) == std::end(kPlayerFiles)) {
      continue;
    }
    ReplaceWholeFile(file, entry.bytes);
  }

  platform::CatchQuitSignals();
  PrepareGame();
  if (std::string problem = RestoreStart(header); !problem.empty()) {
    std::fprintf(stderr, "varnex: replay '%s': %s\n", request.file.c_str(), problem.c_str());
    EndPlayback(kReplayBadFileExitCode);
  }
  replay::PlaybackOptions options;
  options.onScreen = request.onScreen;
  options.checksum = PlayStateChecksum;
  options.stop = [](const std::string& why, bool diverged) {
    std::fprintf(stderr, "varnex: replay: %s\n", why.c_str());
    EndPlayback(diverged ? kReplayDivergedExitCode : (why.rfind("ended by the viewer", 0) == 0 ? 0 : 1));
  };
  std::string error;
  if (!replay::StartPlayback(playback.bytes, options, &error)) {
    std::fprintf(stderr, "varnex: replay: %s\n", error.c_str());
    EndPlayback(kReplayBadFileExitCode);
  }
  PlayRecordedPart();
  const std::string played = GameStateJson(replay::FramesSinceStart());
  if (!request.endStatePath.empty()) {
    std::FILE* out = std::fopen(request.endStatePath.c_str(), "wb");
    if (out) {
      std::fwrite(played.data(), 1, played.size(), out);
      std::fclose(out);
    }
  }
  std::string recorded, why;
  int code = 0;
  if (!replay::TakePlaybackEnd(&recorded, &why)) {
    std::fprintf(stderr, "varnex: replay: %s\n", why.c_str());
    code = kReplayDivergedExitCode;
  } else if (recorded != played) {
    std::fprintf(stderr, "varnex: replay: the game diverged: its end differs from the recorded end\n"
                         "  recorded: %s\n  played:   %s", Printable(recorded).c_str(), played.c_str());
    code = kReplayDivergedExitCode;
  }
  EndPlayback(code);
}

std::string RecordedEndState(const std::string& bytes, std::string* error) {
  replay::ReplayReader reader;
  if (!reader.Open(bytes)) {
    *error = reader.error();
    return std::string();
  }
  replay::Reading reading;
  while (reader.Next(&reading)) {
    if (reading.kind == replay::Kind::End) return reading.text;
  }
  *error = reader.error().empty() ? "the recording has no end (it was cut short)" : reader.error();
  return std::string();
}

// --- Conversion to a runner script ----------------------------------------------------------

std::string ReplayToScript(const std::string& bytes, std::string* error) {
  replay::ReplayReader reader;
  if (!reader.Open(bytes)) {
    *error = reader.error();
    return std::string();
  }
  // The runner starts at the menu with the pointer at (512, 350) after the splash: it moves to
  // where the recorded click on "spielen" was, and the recorded frames follow the click.
  constexpr uint64_t kClickFrame = 6;   // the menu takes clicks from its first frames on
  constexpr uint64_t kFirstFrame = kClickFrame + 1;
  int32_t clickX = 512, clickY = 290;
  if (const replay::StartEntry* mouse = reader.header().Find("mouse"); mouse && mouse->bytes.size() >= 8) {
    clickX = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(mouse->bytes.data())));
    clickY = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(mouse->bytes.data()) + 4));
  }
  // Not the same game to the frame: the runner's random numbers and clock are its own, so the
  // script repeats the input, not every outcome; --replay plays the game itself exactly.
  std::string script =
      "# varnex-sim script converted from a replay recorded by version " + Printable(reader.header().programVersion) +
      "\n# The input is the recorded one at its frames; random numbers and clock follow the runner.\n"
      "@" + std::to_string(kClickFrame - 1) + " move " + std::to_string(clickX - 512) + " " + std::to_string(clickY - 350) + "\n@" +
      std::to_string(kClickFrame) + " press left\n";
  static const char* const kButtons[] = {"left", "right", "middle"};
  uint64_t frame = kFirstFrame;
  bool quit = false;
  bool focus = true;
  std::array<bool, 256> held{};
  uint32_t firstTick = 0, lastTick = 0;
  bool anyTick = false;
  replay::Reading reading;
  auto line = [&](const std::string& command) { script += "@" + std::to_string(frame) + " " + command + "\n"; };
  while (reader.Next(&reading)) {
    switch (reading.kind) {
      case replay::Kind::Pump: ++frame; break;
      case replay::Kind::Tick:
        if (!anyTick) firstTick = reading.tick;
        anyTick = true;
        lastTick = reading.tick;
        break;
      case replay::Kind::Keys:
        for (uint8_t code : reading.changedKeys) {
          held[code] = !held[code];
          if (code != 0) line("key " + std::to_string(code) + (held[code] ? " down" : " up"));
        }
        break;
      case replay::Kind::Mouse:
        for (const platform::MouseEvent& event : reading.mouse) {
          switch (event.kind) {
            case platform::MouseEvent::Motion:
              line("move " + std::to_string(event.dx) + " " + std::to_string(event.dy));
              break;
            case platform::MouseEvent::ButtonDown: line(std::string("press ") + kButtons[event.button]); break;
            case platform::MouseEvent::ButtonUp: line(std::string("release ") + kButtons[event.button]); break;
            case platform::MouseEvent::Wheel: break;   // the game reads no wheel
          }
        }
        break;
      case replay::Kind::Flag:
        if (reading.flag == replay::FlagKind::Focus && reading.value != focus) {
          focus = reading.value;
          line(focus ? "focus gained" : "focus lost");
        } else if (reading.flag == replay::FlagKind::Quit && reading.value && !quit) {
          quit = true;
          line("close");
        }
        break;
      default: break;
    }
  }
  if (!reader.error().empty()) {
    *error = reader.error();
    return std::string();
  }
  line("quit");
  char summary[160];
  std::snprintf(summary, sizeof summary, "# %llu frames, %.1f s of game time, %zu bytes%s\n",
                static_cast<unsigned long long>(frame - kFirstFrame), static_cast<double>(lastTick - firstTick) / 1000.0,
                bytes.size(), reader.Finished() ? "" : " (cut short)");
  return summary + script;
}
