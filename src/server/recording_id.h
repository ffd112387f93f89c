#pragma once
// A recording's id is the start of the SHA-256 of its bytes in hex: the same bytes uploaded
// twice are the same row, and an id names exactly one recording.
#include <string>
#include <string_view>

inline constexpr size_t kRecordingIdLength = 32;

std::string RecordingId(std::string_view bytes);
// Whether text has the shape of an id (lower-case hex of the right length).
bool IsRecordingId(std::string_view text);
// The whole SHA-256 in lower-case hex.
std::string Sha256Hex(std::string_view bytes);
