/*
 * Keeps numbered or handle-addressed buffered files in a table of FileObject entries, each owning
 * one descriptor and one buffer that holds either read-ahead or unwritten bytes, as readMode says.
 * Every public call finds its object through OpenFile, then goes through ReadBuffered or
 * WriteBuffered, which turn the buffer around when the direction changes: pending bytes are
 * written before a read, and unread bytes are seeked back over before a write. Seeking and
 * measuring write pending bytes first, and destroying an entry writes its pending bytes and closes
 * it.
 */
#include "base/files/file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/object_table.h"
#include "base/os/os_file.h"

namespace {

constexpr int kFileGrowthStep = 16;

struct FileState {
  ObjectTable<FileObject> table{kFileGrowthStep};
};

// Created on first use and destroyed at program end, which closes every file still open.
FileState& State() {
  static FileState state;
  return state;
}

// Null both for a number the table does not know and for an entry whose descriptor is below 0, so
// callers need only one check.
FileObject* OpenFile(int file) {
  FileObject* object = State().table.Find(file);
  return object && object->handle >= 0 ? object : nullptr;
}

// While writing, the pending bytes are the front of the buffer: after 10 bytes written, count is
// 4086 and 4096 - 4086 = 10 bytes go out. The buffer is then all free again.
void WritePending(FileObject& f) {
  if (f.readMode) return;
  os_file::Write(f.handle, f.buffer.get(), kFileBufferSize - f.count);
  f.count = kFileBufferSize;
}

// Unread bytes are the last count bytes of the fill placed by the last read: with fill 4096 and
// count 100, the next byte is at offset 3996.
int32_t ReadBuffered(FileObject& f, void* destination, int32_t n) {
  if (n <= 0 || !destination) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (!f.readMode) {
    WritePending(f);
    f.readMode = 1;
    f.count = 0;
  }
  if (f.count >= n) {
    std::memcpy(out, f.buffer.get() + (f.fill - f.count), static_cast<size_t>(n));
    f.count -= n;
    return n;
  }
  int32_t total = f.count;
  std::memcpy(out, f.buffer.get() + (f.fill - f.count), static_cast<size_t>(total));
  f.count = 0;
  int32_t rest = n - total;
  // A remainder under one buffer refills it and takes what it needs: with 3 bytes buffered and n =
  // 10, 3 are copied, the buffer is refilled, and 7 are taken from its front. Larger remainders
  // are read straight into the destination, leaving the buffer empty.
  if (rest < kFileBufferSize) {
    int32_t obtained = static_cast<int32_t>(os_file::Read(f.handle, f.buffer.get(), kFileBufferSize));
    f.fill = obtained;
    f.count = obtained;
    int32_t taken = std::min(rest, obtained);
    std::memcpy(out + total, f.buffer.get(), static_cast<size_t>(taken));
    f.count -= taken;
    return total + taken;
  }
  int32_t direct = static_cast<int32_t>(os_file::Read(f.handle, out + total, rest));
  f.count = 0;
  return total + direct;
}

int32_t WriteBuffered(FileObject& f, const void* source, int32_t n) {
  if (n <= 0 || !source) return 0;
  if (f.readMode) {
    // The platform position is ahead of the caller by the unread bytes: write where the caller
    // stopped reading, not after the buffered block.
    if (f.count > 0) os_file::Seek(f.handle, -static_cast<int64_t>(f.count), 1);
    f.readMode = 0;
    f.count = kFileBufferSize;
  }
  // Strictly less than the free space, so this path never fills the buffer completely; an exact
  // fit goes through the flush below.
  if (n < f.count) {
    std::memcpy(f.buffer.get() + (kFileBufferSize - f.count), source, static_cast<size_t>(n));
    f.count -= n;
    return n;
  }
  WritePending(f);
  // Pending bytes are written before a large write goes straight to the descriptor, so the bytes
  // stay in order on disk.
  if (n >= kFileBufferSize) return static_cast<int32_t>(os_file::Write(f.handle, source, n));
  std::memcpy(f.buffer.get(), source, static_cast<size_t>(n));
  f.count -= n;
  return n;
}

int OpenWith(int number, std::string_view fileName, os_file::OpenMode mode, bool retryEmptying) {
  ObjectTable<FileObject>& table = State().table;
  int id = 0;
  // Under a used number this first closes the file that had it, pending bytes written.
  FileObject* f = table.Create(number, &id);
  if (!f) return 0;
  int fd = os_file::Open(fileName, mode);
  // Used by CreateFileObject only: when creating fails, an existing file is opened for writing
  // instead.
  if (fd < 0 && retryEmptying) fd = os_file::Open(fileName, os_file::OpenMode::kWriteExisting);
  // The buffer is allocated only for an open descriptor. A failed open or a failed allocation
  // frees the table slot, so no half-open entry stays under the number.
  std::unique_ptr<uint8_t[]> buffer(fd >= 0 ? new (std::nothrow) uint8_t[kFileBufferSize] : nullptr);
  if (!buffer) {
    os_file::Close(fd);
    table.Free(id);
    return 0;
  }
  f->handle = fd;
  f->buffer = std::move(buffer);
  f->capacity = kFileBufferSize;
  f->count = 0;
  f->fill = 0;
  f->readMode = 1;
  // A number of -1 answers the table's new id as the handle; a fixed number answers just 1.
  return number < 0 ? id : 1;
}

}  // namespace

FileObject::~FileObject() {
  // A slot whose open failed has no descriptor and nothing pending.
  if (handle < 0) return;
  WritePending(*this);
  os_file::Close(handle);
}

int CreateFileObject(int number, std::string_view fileName) {
  return OpenWith(number, fileName, os_file::OpenMode::kCreate, true);
}

int OpenFileObject(int number, std::string_view fileName) {
  return OpenWith(number, fileName, os_file::OpenMode::kOpenOrCreate, false);
}

int OpenFileForReading(int number, std::string_view fileName) {
  return OpenWith(number, fileName, os_file::OpenMode::kReadExisting, false);
}

void CloseFileObject(int file) {
  State().table.Free(file);
}

void CloseAllFileObjects() {
  State().table.FreeAll();
}

int32_t ReadBytes(int file, void* destination, int32_t count) {
  FileObject* f = OpenFile(file);
  return f ? ReadBuffered(*f, destination, count) : 0;
}

int32_t WriteBytes(int file, const void* source, int32_t count) {
  FileObject* f = OpenFile(file);
  return f ? WriteBuffered(*f, source, count) : 0;
}

std::string ReadTextLine(int file) {
  std::string line;
  FileObject* f = OpenFile(file);
  if (!f) return line;
  uint8_t byte = 0;
  while (ReadBuffered(*f, &byte, 1) == 1) {
    // A zero byte ends the line just as LF does and is not returned.
    if (byte == '\n' || byte == 0) break;
    if (byte == '\r') {
      // The byte after a CR is given back unless it completes a CR LF. It came through the
      // buffer, so it is still there.
      if (ReadBuffered(*f, &byte, 1) == 1 && byte != '\n') ++f->count;
      break;
    }
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

int32_t WriteTextLine(int file, std::string_view text) {
  FileObject* f = OpenFile(file);
  if (!f) return 0;
  // Only the text before its first zero byte is written.
  text = text.substr(0, text.find('\0'));
  int32_t written = 0;
  if (!text.empty()) {
    written += WriteBuffered(*f, text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
  }
  written += WriteBuffered(*f, "\r\n", 2);
  return written;
}

int32_t ReadInt32(int file) {
  FileObject* f = OpenFile(file);
  if (!f) return 0;
  uint8_t bytes[4] = {};
  ReadBuffered(*f, bytes, 4);
  // Assembled low byte first: bytes 2A 00 00 00 give 42. Bytes missing at the end of the file stay
  // zero.
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

int32_t WriteInt32(int file, int32_t value) {
  FileObject* f = OpenFile(file);
  if (!f) return 0;
  uint32_t bits = static_cast<uint32_t>(value);
  uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                      static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  return WriteBuffered(*f, bytes, 4);
}

uint32_t SeekFileObject(int file, int64_t position) {
  FileObject* f = OpenFile(file);
  if (!f) return 0;
  WritePending(*f);
  // Unread buffered bytes are dropped, so the next read refills the buffer from the new position.
  f->count = 0;
  f->readMode = 1;
  int64_t now = os_file::Seek(f->handle, position, 0);
  return now < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(now);
}

int64_t FileObjectLength(int file) {
  FileObject* f = OpenFile(file);
  if (!f) return 0;
  // Pending bytes are written first, so the platform size includes them.
  WritePending(*f);
  return os_file::Size(f->handle);
}
