#pragma once
// The built-in player of varnex-sim: takes over when the script is exhausted.
#include <cstdint>

// Injects the input for the coming frame through the headless backend.
void AutopilotStep(uint64_t frame);
