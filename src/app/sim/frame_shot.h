#pragma once
// The runner's "shot" command: the last presented frame as a PNG file.
#include <string>

// False before the first frame, or when the file cannot be written.
bool WriteFrameShot(const std::string& path);
