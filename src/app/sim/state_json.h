#pragma once
// The state snapshot that varnex-sim writes for its `state` script command.
#include <cstdint>
#include <string>

// Writes the game state as JSON to path; `frame` is the number of frames presented so far.
bool WriteGameStateJson(const std::string& path, uint64_t frame);
