/*
 * Frames pipe messages as a 4-byte little-endian length followed by that many bytes, and reads
 * them back under an optional deadline on the monotonic clock. WriteAll and ReadExactly loop over
 * partial transfers and retry after EINTR; before each read, a poll bounded by the time left keeps
 * one deadline over the whole message.
 */
#include "server/verify_protocol.h"

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds and nanoseconds folded into milliseconds: 2 s and 500000000 ns give 2500.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes fails rather than looping forever.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// deadlineMs < 0: wait as long as it takes.
bool ReadExactly(int fd, char* data, size_t size, int64_t deadlineMs) {
  while (size > 0) {
    if (deadlineMs >= 0) {
      // Recomputed on each pass, so every partial read draws on the same budget.
      const int64_t left = deadlineMs - MonotonicMs();
      if (left <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
    }
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool WriteMessage(int fd, const std::string& bytes) {
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  // Least significant byte first: a size of 300 is sent as 0x2C, 0x01, 0, 0.
  const char header[4] = {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                          static_cast<char>(size >> 24)};
  return WriteAll(fd, header, 4) && WriteAll(fd, bytes.data(), bytes.size());
}

bool ReadMessage(int fd, std::string* bytes, uint32_t maxBytes, int64_t deadlineMs) {
  unsigned char header[4];
  if (!ReadExactly(fd, reinterpret_cast<char*>(header), 4, deadlineMs)) return false;
  // header[3] is widened before its 24-bit shift so that a top byte of 128 or more cannot overflow
  // int.
  const uint32_t size = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
  // Checked before resize, so a bad header never allocates.
  if (size > maxBytes) return false;
  bytes->resize(size);
  return ReadExactly(fd, bytes->data(), size, deadlineMs);
}

bool ReadAllUntil(int fd, std::string* bytes, int64_t deadlineMs, size_t maxBytes) {
  char buffer[4096];
  for (;;) {
    const int64_t left = deadlineMs - MonotonicMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read of zero bytes, end of file, ends with true and what has been gathered.
    if (got <= 0) return true;
    // A chunk that would pass maxBytes is dropped and the read ends, still true.
    if (bytes->size() + static_cast<size_t>(got) > maxBytes) return true;
    bytes->append(buffer, static_cast<size_t>(got));
  }
}
