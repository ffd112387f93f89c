#pragma once
// The replay file: what one game read from the operating system, frame by frame, after a header
// that holds what it started from. The format on its own, apart from any I/O.
//
//   "VXRP" u8 version | string program version | varint n, n x (string name, string bytes)
//   (the entry "start frame", 8 bytes, holds the frame number of the run at the recording's
//   start; a recording without it counts its frames from its start)
//   then readings, each one tag byte (kind << 5 | small payload) and its data:
//     Pump        a frame boundary (the game pumped the window system's events)
//     Tick        the clock read: its change since the last reading, mod 2^32
//     Keys        the keyboard read: the scan codes whose held state changed
//     Mouse       the mouse events taken
//     KeyText     the text a key gave
//     Flag        focus, quit request, or a keyboard read that failed (no focus); from format 2
//                 also the pad read: value 0 "as the last read", 1 "changed" and the new state
//                 follows (u8 connected, varint buttons, six zigzag varint axes); from
//                 format 3 also the display lost at this point (what followed is the game's
//                 end without a display)
//     Checksum    a checksum of the play state (every 60 frames)
//     End         the state at the end (JSON text) and a CRC-32 of every byte before it
//   A string is a varint length and its bytes. Payload 31 means "a varint follows".
// Format 1 files (before the pad) are read as they are: their games never read a pad.
// A file without End is a recording cut short (the game crashed or was killed); it plays as far
// as it goes.
//
//   ReplayWriter writer(header);                      // header bytes
//   writer.Tick(SystemTickCount()); writer.Pump();    // readings, in call order
//   std::string bytes = writer.TakeBytes();           // the bytes since the last take
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace replay {

inline constexpr uint8_t kFormatVersion = 3;
// The oldest format still read: 1 has no pad readings, 2 no lost display.
inline constexpr uint8_t kOldestFormatVersion = 1;
inline constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};
inline constexpr uint32_t kChecksumEveryFrames = 60;

// Bounds that a damaged or hostile file must not get past: far above what a game writes.
inline constexpr size_t kMaxStartEntries = 64;
inline constexpr size_t kMaxStartEntryBytes = 8 * 1024 * 1024;
inline constexpr size_t kMaxNameBytes = 256;
inline constexpr size_t kMaxMouseEvents = 4096;
inline constexpr size_t kMaxKeyTextBytes = 64;
inline constexpr size_t kMaxEndStateBytes = 4 * 1024 * 1024;
// A recording stops growing here (about a day of play); a longer file is not a recording.
inline constexpr size_t kMaxRecordingBytes = 64u * 1024 * 1024;

enum class Kind : uint8_t { Pump = 0, Tick, Keys, Mouse, KeyText, Flag, Checksum, End };
enum class FlagKind : uint8_t { Focus = 0, Quit = 1, KeyboardRead = 2, Pad = 3, DisplayLost = 4 };

struct StartEntry {
  std::string name;
  std::string bytes;
};

inline constexpr const char* kStartFrameEntry = "start frame";

struct Header {
  std::string programVersion;
  // The run's frame number when the recording began: a replay numbers its frames as the run did.
  // Earlier versions stored none.
  std::optional<uint64_t> startFrame;
  std::vector<StartEntry> start;   // without the start frame's entry
  // The entry with that name, or nullptr.
  const StartEntry* Find(std::string_view name) const;
};

// One reading as the reader hands it out. Only the fields of its kind are set.
struct Reading {
  Kind kind = Kind::Pump;
  uint32_t tick = 0;                         // Tick: the clock value (not the change)
  std::vector<uint8_t> changedKeys;          // Keys
  std::vector<platform::MouseEvent> mouse;   // Mouse
  std::string text;                          // KeyText; End: the end state
  FlagKind flag = FlagKind::Focus;           // Flag
  bool value = false;                        // Flag
  uint32_t checksum = 0;                     // Checksum
  platform::PadState pad;                    // Flag Pad with value: the new state
};

// Appends readings; keeps the running CRC so that End can seal everything written.
class ReplayWriter {
 public:
  explicit ReplayWriter(const Header& header);
  void Pump();
  void Tick(uint32_t milliseconds);
  void Keys(const uint8_t* changed, size_t count);
  void Mouse(const std::vector<platform::MouseEvent>& events);
  void KeyText(std::string_view text);
  void Flag(FlagKind flag, bool value);
  // A pad read: the state when it differs from the previous pad read, else nothing new.
  void Pad(const platform::PadState& state, bool changed);
  void Checksum(uint32_t value);
  void End(std::string_view endState);
  // The bytes written since the last call (all of them at the first call).
  std::string TakeBytes();
  uint64_t TotalBytes() const { return total_ + pending_.size(); }

 private:
  void Tag(Kind kind, uint32_t payload);
  void Varint(uint64_t value);
  void Bytes(std::string_view bytes);
  std::string pending_;
  uint64_t total_ = 0;
  uint32_t crc_ = 0;
  uint32_t lastTick_ = 0;
};

// Reads a whole file's bytes: the header at once, the readings one at a time. Every answer
// that is false leaves error() saying what is wrong and where.
class ReplayReader {
 public:
  // false: not a replay, another version, or a damaged header.
  bool Open(std::string_view bytes);
  const Header& header() const { return header_; }
  uint8_t version() const { return version_; }
  // The next reading; false at the end of the bytes (AtEnd) or on damage (error set).
  bool Next(Reading* reading);
  bool AtEnd() const { return at_ >= bytes_.size() && error_.empty(); }
  // True once the End reading was handed out (its CRC checked).
  bool Finished() const { return finished_; }
  const std::string& error() const { return error_; }
  size_t Offset() const { return at_; }

 private:
  bool Fail(const std::string& what);
  bool ReadVarint(uint64_t* value);
  bool ReadString(std::string* text, size_t limit, const char* what);
  bool ReadCount(uint32_t payload, size_t limit, const char* what, size_t* count);
  bool ReadPadState(platform::PadState* pad);
  std::string_view bytes_;
  size_t at_ = 0;
  Header header_;
  std::string error_;
  uint32_t lastTick_ = 0;
  uint8_t version_ = kFormatVersion;
  bool finished_ = false;
};

// Checks a whole file: header and every reading. Answers "" when it is sound, else the error.
// *frames (optional) gets the number of frames and *finished whether it has its End.
std::string CheckReplay(std::string_view bytes, uint64_t* frames = nullptr, bool* finished = nullptr);

// A recording's own texts shown in a message or written into a script: printable ASCII only,
// so that a crafted file can neither add script lines nor send control sequences to a terminal.
std::string PrintableText(std::string_view text);

}  // namespace replay
