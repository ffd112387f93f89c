#pragma once
// A recording turned into an input script of varnex-sim (sim_script.h owns that syntax).
#include <string>

// The runner script with the recording's input at its frames. "" and *error on a bad file.
std::string ReplayToScript(const std::string& bytes, std::string* error);
