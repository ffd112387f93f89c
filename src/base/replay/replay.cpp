#include "base/replay/replay.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace replay {

namespace {

constexpr int kEscapeKey = 1;

enum class Mode : uint8_t { Live, Recording, Playing };

struct SeamState {
  Mode mode = Mode::Live;
  uint64_t frames = 0;       // pumps since the recording or playback began
  uint64_t elapsed = 0;      // the run's frames: presented or waited for
  bool countPumps = false;   // playing a recording without its start frame
  uint32_t lastTick = 0;     // the clock's last answer, whichever mode gave it
  std::array<uint8_t, 256> keys{};   // the last keyboard read, to record only its changes
  platform::PadState pad;             // the last pad read, likewise
  // Recording
  std::optional<ReplayWriter> writer;
  ChecksumFunction checksum;
  PieceFunction piece;
  RoomFunction room;
  // Playback
  ReplayReader reader;
  std::optional<Reading> ahead;   // a reading taken to look at, not yet the game's
  PlaybackOptions options;
  std::function<void()> readHook;
  bool stopped = false;
  uint32_t firstRecordedTick = 0;
  uint32_t firstRealTick = 0;
  bool clockAnchored = false;
};

SeamState& State() {
  static SeamState state;
  return state;
}

// Playback cannot go on: the caller's stop ends the process.
[[noreturn]] void Stop(PlaybackStop stop, const std::string& why) {
  SeamState& s = State();
  s.stopped = true;
  if (s.options.stop) s.options.stop(stop, why);
  std::fprintf(stderr, "varnex: replay: %s\n", why.c_str());
  std::abort();
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Pump: return "a frame";
    case Kind::Tick: return "a clock reading";
    case Kind::Keys: return "a keyboard reading";
    case Kind::Mouse: return "mouse events";
    case Kind::KeyText: return "a key's text";
    case Kind::Flag: return "a focus or quit reading";
    case Kind::Checksum: return "a checksum";
    case Kind::End: return "the end of the game";
  }
  return "?";
}

std::string At() { return " at frame " + std::to_string(FrameNumber()); }

// The next recorded reading, whatever its kind; false at the recording's end or damage. Where
// the recorded game lost its display, the handler's counterpart takes over and never returns.
bool TakeReading(Reading* reading) {
  SeamState& s = State();
  if (s.ahead) {
    *reading = std::move(*s.ahead);
    s.ahead.reset();
    return true;
  }
  return s.reader.Next(reading);
}

bool IsDisplayLost(const Reading& reading) { return reading.kind == Kind::Flag && reading.flag == FlagKind::DisplayLost; }

bool NextReading(Reading* reading) {
  SeamState& s = State();
  if (!TakeReading(reading)) return false;
  if (IsDisplayLost(*reading)) {
    if (s.options.displayLost) s.options.displayLost();
    Stop(PlaybackStop::Diverged, "the recorded game lost its display" + At() + ", and this playback cannot follow it");
  }
  return true;
}

// The next recorded reading, which must be of this kind.
Reading Expect(Kind kind) {
  SeamState& s = State();
  Reading reading;
  if (!NextReading(&reading)) {
    if (!s.reader.error().empty()) Stop(PlaybackStop::Damaged, "the recording is damaged: " + s.reader.error());
    Stop(PlaybackStop::CutShort,
         std::string("the recording ends") + At() + " while the game still runs (it was cut short)");
  }
  if (reading.kind != kind) {
    Stop(PlaybackStop::Diverged, std::string("the game diverged") + At() + ": it asked for " + KindName(kind) +
                                     ", the recording holds " + KindName(reading.kind));
  }
  return reading;
}

// On screen a clock reading waits until as much real time has passed as recorded time did.
void PaceTo(uint32_t recorded) {
  SeamState& s = State();
  if (!s.clockAnchored) {
    s.clockAnchored = true;
    s.firstRecordedTick = recorded;
    s.firstRealTick = platform::TickCount();
    return;
  }
  const uint32_t due = s.firstRealTick + (recorded - s.firstRecordedTick);
  for (;;) {
    const int32_t left = static_cast<int32_t>(due - platform::TickCount());
    if (left <= 0) return;
    platform::Sleep(static_cast<uint32_t>(left > 20 ? 20 : left));
  }
}

void AfterFrame() {
  SeamState& s = State();
  ++s.frames;
  if (s.frames % kChecksumEveryFrames != 0) return;
  if (s.mode == Mode::Recording) {
    if (s.checksum) s.writer->Checksum(s.checksum());
  } else if (s.mode == Mode::Playing && s.options.checksum) {
    const uint32_t recorded = Expect(Kind::Checksum).checksum;
    const uint32_t now = s.options.checksum();
    if (recorded != now) {
      char text[96];
      std::snprintf(text, sizeof text, ": the play state's checksum is %08x, recorded %08x", now,
                    recorded);
      Stop(PlaybackStop::Diverged, "the game diverged" + At() + text);
    }
  }
  if (s.mode == Mode::Recording && s.frames % kPieceFrames == 0 && s.piece) {
    const PieceFunction piece = s.piece;   // a copy: it may end the recording
    piece(s.writer->TakeBytes());
  }
}

// The viewer of an on-screen playback ends it with Escape or by closing the window.
void CheckViewer() {
  SeamState& s = State();
  if (!s.options.onScreen) return;
  uint8_t keys[256] = {};
  if (platform::QuitRequested() ||
      (platform::ReadKeyboardState(keys) && keys[kEscapeKey] != 0)) {
    Stop(PlaybackStop::Ended, "ended by the viewer" + At());
  }
}

}  // namespace

uint32_t TickCount() {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    const uint32_t recorded = Expect(Kind::Tick).tick;
    if (s.options.onScreen) PaceTo(recorded);
    s.lastTick = recorded;
    return recorded;
  }
  const uint32_t now = platform::TickCount();
  if (s.mode == Mode::Recording) s.writer->Tick(now);
  s.lastTick = now;
  return now;
}

uint32_t LastTickCount() { return State().lastTick; }

void PumpEvents() {
  SeamState& s = State();
  // Playback still pumps the platform: the real window stays alive, and the headless runner's
  // hooks (shots, states, time bound) run at every frame.
  platform::PumpEvents();
  if (s.mode == Mode::Playing) {
    CheckViewer();
    Expect(Kind::Pump);
  } else if (s.mode == Mode::Recording) {
    s.writer->Pump();
  } else {
    return;
  }
  AfterFrame();
}

bool HasFocus() {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    const Reading reading = Expect(Kind::Flag);
    if (reading.flag != FlagKind::Focus) Stop(PlaybackStop::Diverged, "the game diverged" + At() + ": a focus reading");
    return reading.value;
  }
  const bool focus = platform::HasFocus();
  if (s.mode == Mode::Recording) s.writer->Flag(FlagKind::Focus, focus);
  return focus;
}

bool QuitRequested() {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    const Reading reading = Expect(Kind::Flag);
    if (reading.flag != FlagKind::Quit) Stop(PlaybackStop::Diverged, "the game diverged" + At() + ": a quit reading");
    return reading.value;
  }
  const bool quit = platform::QuitRequested();
  if (s.mode == Mode::Recording) s.writer->Flag(FlagKind::Quit, quit);
  return quit;
}

void ForgetQuitRequest() {
  // Played back, the recorded quit readings already reflect it.
  if (State().mode != Mode::Playing) platform::ForgetQuitRequest();
}

bool ReadKeyboardState(uint8_t keys[256]) {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    if (s.readHook) s.readHook();
    Reading reading;
    if (!NextReading(&reading)) Expect(Kind::Keys);   // ends playback with the reason
    if (reading.kind == Kind::Flag && reading.flag == FlagKind::KeyboardRead) return false;
    if (reading.kind != Kind::Keys) {
      Stop(PlaybackStop::Diverged, std::string("the game diverged") + At() +
                                       ": it read the keyboard, the recording holds " + KindName(reading.kind));
    }
    for (uint8_t code : reading.changedKeys) s.keys[code] = s.keys[code] ? 0 : 1;
    for (int code = 0; code < 256; ++code) keys[code] = s.keys[code];
    return true;
  }
  if (!platform::ReadKeyboardState(keys)) {
    if (s.mode == Mode::Recording) s.writer->Flag(FlagKind::KeyboardRead, false);
    return false;
  }
  if (s.mode == Mode::Recording) {
    uint8_t changed[256];
    size_t count = 0;
    for (int code = 0; code < 256; ++code) {
      const uint8_t held = keys[code] ? 1 : 0;
      if (held != s.keys[code]) changed[count++] = static_cast<uint8_t>(code);
      s.keys[code] = held;
    }
    s.writer->Keys(changed, count);
  }
  return true;
}

std::string KeyText(int scancode) {
  SeamState& s = State();
  if (s.mode == Mode::Playing) return Expect(Kind::KeyText).text;
  std::string text = platform::KeyText(scancode);
  if (s.mode == Mode::Recording) {
    if (text.size() > kMaxKeyTextBytes) text.resize(kMaxKeyTextBytes);
    s.writer->KeyText(text);
  }
  return text;
}

std::vector<platform::MouseEvent> TakeMouseEvents() {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    if (s.readHook) s.readHook();
    return Expect(Kind::Mouse).mouse;
  }
  std::vector<platform::MouseEvent> events = platform::TakeMouseEvents();
  if (s.mode == Mode::Recording) {
    // A flood beyond the format's bound would overflow the engine's buffer anyway; only the
    // overflow matters to the game, and the bound keeps it.
    if (events.size() > kMaxMouseEvents) events.resize(kMaxMouseEvents);
    s.writer->Mouse(events);
  }
  return events;
}

platform::PadState ReadPad() {
  SeamState& s = State();
  if (s.mode == Mode::Playing) {
    if (s.reader.version() < 2) return platform::PadState{};
    const Reading reading = Expect(Kind::Flag);
    if (reading.flag != FlagKind::Pad) Stop(PlaybackStop::Diverged, "the game diverged" + At() + ": a pad reading");
    if (reading.value) s.pad = reading.pad;
    return s.pad;
  }
  const platform::PadState pad = platform::ReadPad();
  if (s.mode == Mode::Recording) s.writer->Pad(pad, !(pad == s.pad));
  s.pad = pad;
  return pad;
}

void StartRecording(const Header& header, ChecksumFunction checksum, PieceFunction piece,
                    RoomFunction room) {
  SeamState& s = State();
  s.mode = Mode::Recording;
  s.frames = 0;
  s.keys.fill(0);
  s.pad = platform::PadState{};
  Header numbered = header;
  numbered.startFrame = s.elapsed;
  s.writer.emplace(numbered);
  s.checksum = std::move(checksum);
  s.piece = std::move(piece);
  s.room = std::move(room);
  if (s.piece) {
    const PieceFunction first = s.piece;   // a copy: it may end the recording
    first(s.writer->TakeBytes());
  }
}

bool Recording() { return State().mode == Mode::Recording; }

void NoteDisplayLost() {
  SeamState& s = State();
  if (s.mode == Mode::Recording) s.writer->Flag(FlagKind::DisplayLost, true);
}

std::string FinishRecording(std::string_view endState) {
  SeamState& s = State();
  if (s.mode != Mode::Recording) return std::string();
  s.writer->End(endState);
  std::string rest = s.writer->TakeBytes();
  AbandonRecording();
  return rest;
}

void AbandonRecording() {
  SeamState& s = State();
  if (s.mode != Mode::Recording) return;
  s.mode = Mode::Live;
  s.writer.reset();
  s.checksum = nullptr;
  s.piece = nullptr;
  s.room = nullptr;
}

void MakeRoomForPlayerFiles() {
  SeamState& s = State();
  if (s.mode != Mode::Recording || !s.room) return;
  const RoomFunction room = s.room;   // a copy: it may end the recording
  room();
}

bool StartPlayback(std::string_view bytes, PlaybackOptions options, std::string* error) {
  SeamState& s = State();
  if (!s.reader.Open(bytes)) {
    if (error) *error = s.reader.error();
    return false;
  }
  s.mode = Mode::Playing;
  s.ahead.reset();
  s.frames = 0;
  // From here on the frames are counted as the recorded run counted them.
  s.countPumps = !s.reader.header().startFrame.has_value();
  s.elapsed = s.reader.header().startFrame.value_or(0);
  s.keys.fill(0);
  s.pad = platform::PadState{};
  s.options = std::move(options);
  s.stopped = false;
  s.clockAnchored = false;
  return true;
}

void SetPlaybackReadHook(std::function<void()> hook) { State().readHook = std::move(hook); }

bool PlayingBack() { return State().mode == Mode::Playing; }

PlaybackStop TakePlaybackEnd(std::string* endState, std::string* why) {
  SeamState& s = State();
  Reading reading;
  if (!TakeReading(&reading)) {
    if (s.reader.error().empty()) {
      *why = "the recording has no end (it was cut short)";
      return PlaybackStop::CutShort;
    }
    *why = "the recording is damaged: " + s.reader.error();
    return PlaybackStop::Damaged;
  }
  if (reading.kind != Kind::End) {
    *why = std::string("the game ended") + At() + " where the recording holds " + KindName(reading.kind);
    return PlaybackStop::Diverged;
  }
  *endState = reading.text;
  s.mode = Mode::Live;
  return PlaybackStop::Ended;
}

uint64_t FramesSinceStart() { return State().frames; }

void FrameElapsed() {
  SeamState& s = State();
  // A display lost while the frame was shown (inside the present, which reads nothing through
  // the seam) is met here in a playback, where the frame has not yet counted, as in the run.
  if (s.mode == Mode::Playing && !s.stopped) {
    if (!s.ahead) {
      Reading next;
      if (s.reader.Next(&next)) s.ahead = std::move(next);
    }
    if (s.ahead && IsDisplayLost(*s.ahead)) {
      Reading lost;
      NextReading(&lost);
    }
  }
  ++s.elapsed;
}

uint64_t FrameNumber() {
  const SeamState& s = State();
  return s.mode == Mode::Playing && s.countPumps ? s.frames : s.elapsed;
}

}  // namespace replay
