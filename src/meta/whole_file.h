#pragma once
// Whole-file reads and crash-safe whole-file writes for the game's own data files.
#include <string>
#include <string_view>

// Reads the whole file into *bytes. false when it is missing, a folder or unreadable.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Makes the file hold exactly these bytes: they go to a temporary file in the same folder,
// which then replaces the old file in one step, so a crash leaves either the old file or the
// new one, never a half-written one. false (old file untouched) when that fails.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);

// ReplaceWholeFile in its two halves, for two files that belong together: both replacements
// are written first, then each is put in place, so that the window between the two files is
// only the moment between the two renames.
bool WriteReplacement(const std::string& path, std::string_view bytes);
bool CommitReplacement(const std::string& path);  // removes the replacement when it fails

// The temporary file that ReplaceWholeFile writes beside path.
std::string ReplacementPath(const std::string& path);
