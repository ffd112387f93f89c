#pragma once
// The journal of a recording while its game runs: one file per game, to which the recording's
// bytes are appended as they come (every few seconds), each append synced, so that a crash
// loses at most the last few seconds. At the game's end, or at the next start after a crash,
// its whole records become the recording file, which is renamed into place.
//
//   "VXRJ" u8 version
//   then records: u32 n (1..kMaxJournalRecordBytes) | u8 flags | u32 CRC-32 of the five bytes
//                 before it and the n bytes after it | n bytes
//   flags bit 0: the append goes on in the next record (an append longer than one record).
// Little-endian. A record cut short or failing its CRC ends the journal: a torn last record (a
// crash inside an append) is dropped, and so is everything after a damaged one. A recording is
// only ever cut where an append ended, which is always between two readings.
//
//   JournalWriter journal;
//   if (journal.Create(name) == SpaceStatus::kOk) journal.Append(bytes);   // synced
//   JoinJournal(name, "Varnex Data\\Replays\\game-00000042.vxr", kMaxRecordingBytes);
//
// Space: a recording is worth less than the player's files. No write here takes the disk below
// kPlayerFileReserve free bytes; it answers kNoRoom instead and writes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace replay {

inline constexpr char kJournalMagic[4] = {'V', 'X', 'R', 'J'};
inline constexpr uint8_t kJournalVersion = 1;
inline constexpr size_t kJournalRecordHeaderBytes = 9;
// A record is read whole into memory: its bound is what reading a journal may cost.
inline constexpr size_t kMaxJournalRecordBytes = 1 << 20;
// Free space that recordings always leave for the player's own files (save, table, settings).
inline constexpr int64_t kPlayerFileReserve = 1 << 20;

enum class SpaceStatus : uint8_t {
  kOk,
  kNoRoom,   // the write would take the disk below the reserve (nothing was written)
  kFailed,   // the system refused (nothing is left half written)
  kTooLong,  // the recording would grow beyond its bound
};

// True when writing `bytes` more beside `name` still leaves the reserve free. A file system
// that cannot tell its free space counts as roomy: the writes then fail on their own.
bool HasRoomFor(const std::string& name, uint64_t bytes);

// Appends to a journal; the file stays when the writer is closed or destroyed.
class JournalWriter {
 public:
  JournalWriter() = default;
  ~JournalWriter() { Close(); }
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // A new journal under `name`: whatever stood there (a stale file, a planted link) is removed
  // first; it is created exclusively, never through a link, and locked while it is open.
  SpaceStatus Create(const std::string& name);
  // The bytes as one append (split into records as needed), synced. On anything but kOk the
  // file is as it was before the call.
  SpaceStatus Append(std::string_view bytes);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  uint64_t Size() const { return size_; }
  void Close();
  // Closes the journal and removes its file.
  void Remove();

 private:
  std::string name_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Reads a journal one record at a time.
class JournalReader {
 public:
  JournalReader() = default;
  ~JournalReader();
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  // false when it is missing, not a regular file, or not a journal (problem() says which).
  bool Open(const std::string& name);
  // The next whole record; false at the end: problem() is "" at a clean end, else why the
  // journal ends there (a torn or damaged record). *continues: the append goes on.
  bool Next(std::string* bytes, bool* continues);
  const std::string& problem() const { return problem_; }
  // False while another writer holds the journal open (a game still running).
  bool Unused();

 private:
  bool Stop(const std::string& why);
  int fd_ = -1;
  uint64_t at_ = 0;
  std::string problem_;
};

// A recording file written from a stream of appends: to `name` + ".new" (a stale one removed
// first, created exclusively), then synced and renamed over `name` (a link there is replaced,
// not followed) by Commit. Abort or the destructor removes the ".new".
class RecordingOutput {
 public:
  RecordingOutput() = default;
  ~RecordingOutput() { Abort(); }
  RecordingOutput(const RecordingOutput&) = delete;
  RecordingOutput& operator=(const RecordingOutput&) = delete;

  SpaceStatus Create(const std::string& name, uint64_t maxBytes);
  // kTooLong when the recording would grow beyond maxBytes.
  SpaceStatus Write(std::string_view bytes);
  // An append ended here: Commit keeps the bytes up to the last mark and drops the rest.
  void Mark() { marked_ = size_; }
  uint64_t Marked() const { return marked_; }
  SpaceStatus Commit();
  void Abort();

 private:
  std::string name_;
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t marked_ = 0;
  uint64_t maxBytes_ = 0;
};

struct JoinResult {
  SpaceStatus status = SpaceStatus::kOk;
  uint64_t bytes = 0;        // the recording's size; 0: nothing whole to keep, nothing written
  std::string problem;       // why the journal ended early ("" when it ended cleanly)
};

// Turns the journal's whole appends into the recording `recordingName` (at most maxBytes of
// them). Reads one record at a time. The journal itself is left for the caller to remove.
JoinResult JoinJournal(const std::string& journalName, const std::string& recordingName, uint64_t maxBytes);

}  // namespace replay
