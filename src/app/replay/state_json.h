#pragma once
// The state snapshot that varnex-sim writes for its `state` script command.
#include <cstdint>
#include <string>

// The game state as one line of JSON; `frame` is the number of frames presented so far.
std::string GameStateJson(uint64_t frame);
// Writes GameStateJson to path; false when the file cannot be written.
bool WriteGameStateJson(const std::string& path, uint64_t frame);
