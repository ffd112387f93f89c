#include "app/replay/replay_state.h"

#include "app/version.h"
#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/services/random.h"
#include "base/files/player_file.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "game/game_state.h"
#include "game/saved_game_files.h"
#include "game/saved_game_format.h"
#include "game/saved_game_state.h"
#include "meta/highscore_screen.h"
#include "meta/highscore_table.h"
#include "shell/backdrop.h"
#include "shell/frame_input.h"
#include "shell/pad_input.h"
#include "shell/settings.h"

namespace {

constexpr const char* kPlayerFiles[] = {kSavePath, kSaveIconPath, kHighscorePath, kSettingsPath};
constexpr size_t kPlayerFileLimit = 4 * 1024 * 1024;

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
  Settings s;
  s.MusicVolume = v[0];
  s.HitVolume = v[1];
  s.ShotVolume = v[2];
  s.ClickVolume = v[3];
  s.CompactGauges = v[4];
  s.PanelHidden = v[5];
  s.MapCount = v[6];
  s.MusicFile = std::string(bytes.substr(28));
  // The flashes change pixels only, never the play: a playback draws them as the settings file
  // it plays with says (the recorded one).
  s.Flashes = GameSettings().Flashes;
  SetGameSettings(s);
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
  FrameInputState& in = MutableFrameInput();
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
  SetBackdrop(BackdropState{v[0], v[1], v[2], v[3], v[4], v[5]});
  return true;
}

std::string RoundBytes() {
  const RoundRecord& round = LastRound();
  return Int32Bytes({round.Score, static_cast<int64_t>(round.RoundClock)}) + round.PlayerName;
}

bool RestoreRound(std::string_view bytes) {
  int32_t v[2];
  if (bytes.size() < 8 || !ReadInt32s(bytes.substr(0, 8), 2, v)) return false;
  SetLastRound(RoundRecord{v[0], static_cast<uint32_t>(v[1]), std::string(bytes.substr(8))});
  return true;
}

// A new game keeps the item kind the game before it left (its first frame makes a new item), and
// the play state's checksum reads it on the loading screen. A process's first game has none.
std::string ItemKindBytes() {
  const int32_t kind = Game().ItemKind;
  return kind == 0 ? std::string() : Int32Bytes({kind});
}

bool RestoreItemKind(std::string_view bytes) {
  int32_t kind = 0;
  if (!bytes.empty() && !ReadInt32s(bytes, 1, &kind)) return false;
  MutableGame().ItemKind = kind;
  return true;
}

// A direction held on the pad since the menu goes on counting its frames in the game: the name
// entry's letter picker repeats by them. Nothing while none is held.
std::string HeldDirectionBytes() {
  const HeldPadDirections held = HeldDirections();
  if (held == HeldPadDirections{}) return std::string();
  return Int32Bytes({held.vertical, held.verticalFrames, held.horizontal, held.horizontalFrames});
}

bool RestoreHeldDirections(std::string_view bytes) {
  int32_t v[4] = {};
  if (!bytes.empty() && !ReadInt32s(bytes, 4, v)) return false;
  const auto direction = [](int32_t d) { return d >= -1 && d <= 1; };
  if (!direction(v[0]) || !direction(v[2]) || v[1] < 0 || v[3] < 0) return false;
  SetHeldDirections(HeldPadDirections{v[0], v[1], v[2], v[3]});
  return true;
}

// What a game starts from besides the files: the generator, the input devices and the
// records that carry over from the menu or from the game before.
struct StartPart {
  const char* name;
  std::string (*capture)();
  bool (*restore)(std::string_view);
  // Recordings made before this part existed lack it; they start from restore(""). So an
  // optional part that captures nothing writes no row: the start it gives is the same.
  bool optional = false;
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
       SetNameEntryText(std::string(bytes));
       return true;
     }},
    // Games recorded before the pad had none plugged in.
    {"pad", GamepadStateBytes, RestoreGamepadState, true},
    {"item kind", ItemKindBytes, RestoreItemKind, true},
    {"pad directions", HeldDirectionBytes, RestoreHeldDirections, true},
};

}  // namespace

std::span<const char* const> ReplayedPlayerFiles() { return kPlayerFiles; }

replay::Header CaptureStart() {
  replay::Header header;
  header.programVersion = VersionText();
  for (const char* name : kPlayerFiles) {
    std::string bytes;
    if (ReadWholeFile(name, &bytes, kPlayerFileLimit)) {
      header.start.push_back({std::string(kPlayerFileEntryPrefix) + name, std::move(bytes)});
    }
  }
  for (const StartPart& part : kStartParts) {
    std::string bytes = part.capture();
    if (part.optional && bytes.empty()) continue;
    header.start.push_back({part.name, std::move(bytes)});
  }
  return header;
}

std::string RestoreStart(const replay::Header& header) {
  for (const StartPart& part : kStartParts) {
    const replay::StartEntry* entry = header.Find(part.name);
    if (!entry && part.optional && part.restore(std::string_view())) continue;
    if (!entry || !part.restore(entry->bytes)) return std::string("its start state (") + part.name + ") is damaged";
  }
  return std::string();
}

uint32_t PlayStateChecksum() {
  const std::string save = EncodeSavedGame(CaptureSavedGame());
  const std::string extra = FrameInputBytes() + NameEntryText();
  return Crc32(extra, Crc32(save));
}
