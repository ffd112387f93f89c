/*
 * Encodes and decodes the replay format declared in the header. ReplayWriter appends tagged
 * readings to a pending buffer that TakeBytes hands out piece by piece, folding each piece into a
 * running CRC-32 so that End can seal the whole file. ReplayReader walks a complete byte span,
 * parsing the header in Open and one reading per Next, checking every count against the format's
 * bounds and keeping only the first error. Both sides carry the clock as a running sum of 32-bit
 * differences, so readings must be read in the order they were written.
 */
#include "base/replay/replay_file.h"

#include "base/byte_order.h"
#include "base/crc32.h"

namespace replay {

namespace {

// The top three bits of a tag hold the kind and the low five the payload. Payloads 0 to 30 sit in
// the tag itself; 31 and above are written as 31 followed by a varint of the full value, so 31
// itself takes the longer form.
constexpr uint32_t kInlineLimit = 31;   // payload 31: a varint follows

// Maps signed values to unsigned so that small magnitudes of either sign give short varints: 0→0,
// -1→1, 1→2, -2→3. The arithmetic shift by 63 gives all ones for a negative value and zero
// otherwise.
uint64_t ZigZag(int64_t value) {
  return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}
int64_t UnZigZag(uint64_t value) {
  return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

}  // namespace

// A linear search in file order, so with duplicate names the first entry wins. The start frame is
// never found here, because Open keeps it out of start.
const StartEntry* Header::Find(std::string_view name) const {
  for (const StartEntry& entry : start) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// --- Writing -------------------------------------------------------------------------------

ReplayWriter::ReplayWriter(const Header& header) {
  // All header bytes stay in pending_, so the first TakeBytes returns them together with the first
  // readings.
  pending_.append(kMagic, sizeof kMagic);
  pending_.push_back(static_cast<char>(kFormatVersion));
  Varint(header.programVersion.size());
  Bytes(header.programVersion);
  // An entry, not a field: programs that know no start frame still read the file.
  const uint64_t first = header.startFrame.value_or(0);
  uint8_t frame[8];
  WriteLe32(frame, static_cast<uint32_t>(first));
  WriteLe32(frame + 4, static_cast<uint32_t>(first >> 32));
  std::vector<StartEntry> start = header.start;
  // The entry is appended to a copy, which leaves the caller's start list unchanged. It comes last
  // and is written only when startFrame is set, as two little-endian halves with the low half
  // first.
  if (header.startFrame) start.push_back({kStartFrameEntry, std::string(reinterpret_cast<const char*>(frame), sizeof frame)});
  Varint(start.size());
  for (const StartEntry& entry : start) {
    Varint(entry.name.size());
    Bytes(entry.name);
    Varint(entry.bytes.size());
    Bytes(entry.bytes);
  }
}

// Example: a Tick change of 16 ms gives the single byte 1 << 5 | 16 = 0x30, and a change of 1000
// gives 0x3F followed by the varint E8 07.
void ReplayWriter::Tag(Kind kind, uint32_t payload) {
  const uint32_t inlined = payload < kInlineLimit ? payload : kInlineLimit;
  pending_.push_back(static_cast<char>(static_cast<uint32_t>(kind) << 5 | inlined));
  if (inlined == kInlineLimit) Varint(payload);
}

// Little-endian base 128: seven bits per byte, with the high bit set on every byte but the last,
// so 300 becomes AC 02.
void ReplayWriter::Varint(uint64_t value) {
  while (value >= 0x80) {
    pending_.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  pending_.push_back(static_cast<char>(value));
}

void ReplayWriter::Bytes(std::string_view bytes) { pending_.append(bytes); }

void ReplayWriter::Pump() { Tag(Kind::Pump, 0); }

// Stores the change since the previous Tick, mod 2^32, so a clock that wraps from 0xFFFFFFF0 to
// 0x10 records 32. Because lastTick_ starts at 0, the first reading carries the full clock value;
// the reader's lastTick_ starts at 0 for the same reason.
void ReplayWriter::Tick(uint32_t milliseconds) {
  Tag(Kind::Tick, milliseconds - lastTick_);
  lastTick_ = milliseconds;
}

void ReplayWriter::Keys(const uint8_t* changed, size_t count) {
  Tag(Kind::Keys, static_cast<uint32_t>(count));
  Bytes(std::string_view(reinterpret_cast<const char*>(changed), count));
}

void ReplayWriter::Mouse(const std::vector<platform::MouseEvent>& events) {
  Tag(Kind::Mouse, static_cast<uint32_t>(events.size()));
  for (const platform::MouseEvent& event : events) {
    pending_.push_back(static_cast<char>(event.kind));
    switch (event.kind) {
      case platform::MouseEvent::Motion:
        Varint(ZigZag(event.dx));
        Varint(ZigZag(event.dy));
        break;
      case platform::MouseEvent::ButtonDown:
      case platform::MouseEvent::ButtonUp:
        pending_.push_back(static_cast<char>(event.button));
        break;
      case platform::MouseEvent::Wheel:
        Varint(ZigZag(event.wheel));
        break;
    }
  }
}

void ReplayWriter::KeyText(std::string_view text) {
  Tag(Kind::KeyText, static_cast<uint32_t>(text.size()));
  Bytes(text);
}

// The flag kind sits above the value bit. The largest kind, DisplayLost (4), with value 1 gives 9,
// so every flag fits inline, and the reader reads no varint for flags.
void ReplayWriter::Flag(FlagKind flag, bool value) {
  Tag(Kind::Flag, static_cast<uint32_t>(flag) << 1 | (value ? 1u : 0u));
}

// An unchanged read costs only the flag tag. A changed one adds the connected byte, the button
// mask and each axis zigzagged, in the order ReadPadState reads them.
void ReplayWriter::Pad(const platform::PadState& state, bool changed) {
  Flag(FlagKind::Pad, changed);
  if (!changed) return;
  pending_.push_back(static_cast<char>(state.connected ? 1 : 0));
  Varint(state.buttons);
  for (int16_t axis : state.axes) Varint(ZigZag(axis));
}

void ReplayWriter::Checksum(uint32_t value) {
  Tag(Kind::Checksum, 0);
  uint8_t bytes[4];
  WriteLe32(bytes, value);
  Bytes(std::string_view(reinterpret_cast<const char*>(bytes), 4));
}

// The CRC continues from crc_, which already covers every piece taken, over the bytes still
// pending. It therefore spans the file from the magic through the end state, and the four CRC
// bytes themselves lie outside it, as the reader's check expects.
void ReplayWriter::End(std::string_view endState) {
  Tag(Kind::End, 0);
  Varint(endState.size());
  Bytes(endState);
  const uint32_t crc = Crc32(pending_, crc_);
  uint8_t bytes[4];
  WriteLe32(bytes, crc);
  Bytes(std::string_view(reinterpret_cast<const char*>(bytes), 4));
}

// Folds the outgoing bytes into the CRC and the total before handing them over, and leaves
// pending_ empty for the next piece.
std::string ReplayWriter::TakeBytes() {
  crc_ = Crc32(pending_, crc_);
  total_ += pending_.size();
  std::string taken;
  taken.swap(pending_);
  return taken;
}

// --- Reading -------------------------------------------------------------------------------

bool ReplayReader::Fail(const std::string& what) {
  // Only the first failure is kept, with the offset where reading stood. Next refuses to go on
  // once an error is set.
  if (error_.empty()) error_ = what + " (at byte " + std::to_string(at_) + ")";
  return false;
}

bool ReplayReader::ReadVarint(uint64_t* value) {
  uint64_t result = 0;
  // At most ten bytes are read; a tenth byte that still has its high bit set fails instead of
  // reading on.
  for (int shift = 0; shift < 64; shift += 7) {
    if (at_ >= bytes_.size()) return Fail("cut short inside a number");
    const uint8_t byte = static_cast<uint8_t>(bytes_[at_++]);
    result |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      *value = result;
      return true;
    }
  }
  return Fail("a number longer than 64 bits");
}

bool ReplayReader::ReadString(std::string* text, size_t limit, const char* what) {
  uint64_t length = 0;
  if (!ReadVarint(&length)) return false;
  // The bound is checked first, so an oversized claim reports the bound even when the file is also
  // too short. The remaining-length test is written as a subtraction, so a huge length cannot
  // overflow at_ + length.
  if (length > limit) {
    return Fail(std::string(what) + " of " + std::to_string(length) + " bytes, more than " +
                std::to_string(limit));
  }
  if (length > bytes_.size() - at_) return Fail(std::string("cut short inside ") + what);
  text->assign(bytes_.substr(at_, length));
  at_ += length;
  return true;
}

bool ReplayReader::ReadCount(uint32_t payload, size_t limit, const char* what, size_t* count) {
  uint64_t value = payload;
  if (payload == kInlineLimit && !ReadVarint(&value)) return false;
  if (value > limit) {
    return Fail(std::to_string(value) + " " + what + ", more than " + std::to_string(limit));
  }
  *count = static_cast<size_t>(value);
  return true;
}

bool ReplayReader::ReadPadState(platform::PadState* pad) {
  if (at_ >= bytes_.size()) return Fail("cut short inside a pad reading");
  const uint8_t connected = static_cast<uint8_t>(bytes_[at_++]);
  if (connected > 1) return Fail("a pad connection " + std::to_string(connected));
  pad->connected = connected == 1;
  uint64_t buttons = 0;
  if (!ReadVarint(&buttons)) return false;
  // Every set bit must be a known button, so the mask must stay below 1 << kPadButtonCount.
  if (buttons >= (1u << platform::kPadButtonCount)) return Fail("unknown pad buttons");
  pad->buttons = static_cast<uint32_t>(buttons);
  for (int16_t& axis : pad->axes) {
    uint64_t value = 0;
    if (!ReadVarint(&value)) return false;
    const int64_t signedValue = UnZigZag(value);
    if (signedValue < INT16_MIN || signedValue > INT16_MAX) return Fail("a pad axis beyond 16 bits");
    axis = static_cast<int16_t>(signedValue);
  }
  return true;
}

bool ReplayReader::Open(std::string_view bytes) {
  bytes_ = bytes;
  at_ = 0;
  header_ = Header{};
  error_.clear();
  lastTick_ = 0;
  version_ = kFormatVersion;
  finished_ = false;
  if (bytes.size() < sizeof kMagic + 1 || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
    return Fail("not a Varnex replay");
  }
  at_ = sizeof kMagic;
  const uint8_t version = static_cast<uint8_t>(bytes_[at_++]);
  if (version < kOldestFormatVersion || version > kFormatVersion) {
    return Fail("replay format " + std::to_string(version) + ", this program reads formats " +
                std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion));
  }
  version_ = version;
  if (!ReadString(&header_.programVersion, kMaxNameBytes, "the program version")) return false;
  uint64_t count = 0;
  if (!ReadVarint(&count)) return false;
  if (count > kMaxStartEntries) {
    return Fail(std::to_string(count) + " start entries, more than " +
                std::to_string(kMaxStartEntries));
  }
  for (uint64_t i = 0; i < count; ++i) {
    StartEntry entry;
    if (!ReadString(&entry.name, kMaxNameBytes, "a start entry's name") ||
        !ReadString(&entry.bytes, kMaxStartEntryBytes, "a start entry")) {
      return false;
    }
    // The start frame entry is moved into startFrame and kept out of start; a later duplicate
    // overwrites an earlier one.
    if (entry.name != kStartFrameEntry) {
      header_.start.push_back(std::move(entry));
      continue;
    }
    if (entry.bytes.size() != 8) return Fail("a start frame of " + std::to_string(entry.bytes.size()) + " bytes");
    const auto* frame = reinterpret_cast<const uint8_t*>(entry.bytes.data());
    header_.startFrame = ReadLe32(frame) | static_cast<uint64_t>(ReadLe32(frame + 4)) << 32;
  }
  return true;
}

bool ReplayReader::Next(Reading* reading) {
  // An error stops all further reading. At the end of the bytes Next answers false with no error,
  // and that is the case AtEnd distinguishes.
  if (!error_.empty()) return false;
  if (at_ >= bytes_.size()) return false;
  // Any byte after a checked End is treated as damage, so bytes added to a sealed recording cannot
  // pass as part of it.
  if (finished_) return Fail("bytes after the end of the recording");
  const size_t start = at_;
  const uint8_t tag = static_cast<uint8_t>(bytes_[at_++]);
  const Kind kind = static_cast<Kind>(tag >> 5);
  const uint32_t payload = tag & kInlineLimit;
  reading->kind = kind;
  switch (kind) {
    case Kind::Pump:
    case Kind::Checksum:
    case Kind::End:
      // These kinds carry no inline payload, and a nonzero one is rejected rather than ignored.
      if (payload != 0) return Fail("an unknown reading " + std::to_string(tag));
      break;
    default:
      break;
  }
  switch (kind) {
    case Kind::Pump:
      return true;
    case Kind::Tick: {
      uint64_t change = payload;
      if (payload == kInlineLimit && !ReadVarint(&change)) return false;
      if (change > UINT32_MAX) return Fail("a clock change beyond 32 bits");
      // Adds the recorded difference with the same 32-bit wrap the writer used and hands out the
      // absolute clock value.
      lastTick_ += static_cast<uint32_t>(change);
      reading->tick = lastTick_;
      return true;
    }
    case Kind::Keys: {
      size_t count = 0;
      if (!ReadCount(payload, 256, "changed keys", &count)) return false;
      if (count > bytes_.size() - at_) return Fail("cut short inside a keyboard reading");
      reading->changedKeys.assign(bytes_.begin() + static_cast<ptrdiff_t>(at_),
                                  bytes_.begin() + static_cast<ptrdiff_t>(at_ + count));
      at_ += count;
      return true;
    }
    case Kind::Mouse: {
      size_t count = 0;
      if (!ReadCount(payload, kMaxMouseEvents, "mouse events", &count)) return false;
      reading->mouse.clear();
      for (size_t i = 0; i < count; ++i) {
        if (at_ >= bytes_.size()) return Fail("cut short inside a mouse reading");
        platform::MouseEvent event{};
        const uint8_t eventKind = static_cast<uint8_t>(bytes_[at_++]);
        uint64_t a = 0, b = 0;
        switch (eventKind) {
          case platform::MouseEvent::Motion:
            if (!ReadVarint(&a) || !ReadVarint(&b)) return false;
            event.kind = platform::MouseEvent::Motion;
            event.dx = static_cast<int>(UnZigZag(a));
            event.dy = static_cast<int>(UnZigZag(b));
            break;
          case platform::MouseEvent::ButtonDown:
          case platform::MouseEvent::ButtonUp:
            if (at_ >= bytes_.size()) return Fail("cut short inside a mouse reading");
            event.kind = static_cast<platform::MouseEvent::Kind>(eventKind);
            event.button = static_cast<uint8_t>(bytes_[at_++]);
            if (event.button > 2) return Fail("a mouse button " + std::to_string(event.button));
            break;
          case platform::MouseEvent::Wheel:
            if (!ReadVarint(&a)) return false;
            event.kind = platform::MouseEvent::Wheel;
            event.wheel = static_cast<int>(UnZigZag(a));
            break;
          default:
            return Fail("an unknown mouse event " + std::to_string(eventKind));
        }
        reading->mouse.push_back(event);
      }
      return true;
    }
    case Kind::KeyText: {
      size_t count = 0;
      if (!ReadCount(payload, kMaxKeyTextBytes, "bytes of key text", &count)) return false;
      if (count > bytes_.size() - at_) return Fail("cut short inside a key text");
      reading->text.assign(bytes_.substr(at_, count));
      at_ += count;
      return true;
    }
    case Kind::Flag: {
      const uint32_t which = payload >> 1;
      // Flags newer than the file's format are rejected. Format 1 allows only Focus, Quit and
      // KeyboardRead; format 2 adds Pad and format 3 adds DisplayLost.
      const FlagKind last = version_ >= 3 ? FlagKind::DisplayLost : version_ >= 2 ? FlagKind::Pad : FlagKind::KeyboardRead;
      if (which > static_cast<uint32_t>(last)) {
        return Fail("an unknown flag " + std::to_string(which));
      }
      reading->flag = static_cast<FlagKind>(which);
      reading->value = (payload & 1) != 0;
      if (reading->flag == FlagKind::Pad && reading->value) return ReadPadState(&reading->pad);
      return true;
    }
    case Kind::Checksum:
      if (bytes_.size() - at_ < 4) return Fail("cut short inside a checksum");
      reading->checksum = ReadLe32(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
      at_ += 4;
      return true;
    case Kind::End: {
      if (!ReadString(&reading->text, kMaxEndStateBytes, "the end state")) return false;
      if (bytes_.size() - at_ < 4) return Fail("cut short inside the end");
      const uint32_t stored = ReadLe32(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
      // The CRC covers every byte from the magic up to the end state's last byte. On a mismatch
      // the offset goes back to the End tag, so the error points at it.
      if (stored != Crc32(bytes_.substr(0, at_))) {
        at_ = start;
        return Fail("damaged: the bytes do not match their CRC-32");
      }
      at_ += 4;
      finished_ = true;
      return true;
    }
  }
  at_ = start;
  return Fail("an unknown reading " + std::to_string(tag));
}

std::string CheckReplay(std::string_view bytes, uint64_t* frames, bool* finished) {
  ReplayReader reader;
  if (!reader.Open(bytes)) return reader.error();
  Reading reading;
  uint64_t count = 0;
  // Frames are counted as Pump readings. The loop stops at the end of the bytes or at the first
  // error.
  while (reader.Next(&reading)) {
    if (reading.kind == Kind::Pump) ++count;
  }
  if (!reader.error().empty()) return reader.error();
  if (frames) *frames = count;
  // A file without End is still sound: a recording cut short passes, with *finished set to false.
  if (finished) *finished = reader.Finished();
  return std::string();
}

std::string PrintableText(std::string_view text) {
  std::string out;
  // Every byte outside 0x20 to 0x7E becomes '?', whether char is signed or not, so "a\nb" gives
  // "a?b".
  for (char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}

}  // namespace replay
