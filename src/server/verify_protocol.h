#pragma once
// The pipe between a Verifier and its `verify-service` child: each message is a 4-byte
// little-endian length and that many bytes (a request: the recording; an answer: PlayFacts JSON).
#include <cstdint>
#include <string>

// Whole-message I/O on a pipe; false on end of file, error, a length over maxBytes, or the
// deadline (CLOCK_MONOTONIC ms; -1: none) passed.
bool WriteMessage(int fd, const std::string& bytes);
bool ReadMessage(int fd, std::string* bytes, uint32_t maxBytes, int64_t deadlineMs = -1);
// Reads whatever a pipe holds until end of file or the deadline (CLOCK_MONOTONIC ms); false on
// timeout.
bool ReadAllUntil(int fd, std::string* bytes, int64_t deadlineMs, size_t maxBytes);
int64_t MonotonicMs();
