#pragma once
// Whole-file reads and crash-safe whole-file writes for the game's own data files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The one-byte mask over the highscore file and the saved game, and the bytes under it (the
// mask undoes itself).
inline constexpr uint8_t kFileMask = 0x6B;
std::string MaskBytes(std::string_view bytes);

// Reads the whole file into *bytes. false when it is missing, not a regular file, unreadable
// or longer than maxBytes: nothing beyond maxBytes + 1 bytes is ever read into memory.
bool ReadWholeFile(const std::string& path, std::string* bytes, size_t maxBytes);

// The file's first bytes, at most maxBytes of them. false when it is missing or unreadable.
bool ReadFileStart(const std::string& path, std::string* bytes, size_t maxBytes);

// The file's last count bytes. false when it is missing, unreadable or shorter than count.
bool ReadFileEnd(const std::string& path, std::string* bytes, size_t count);

// Makes the file hold exactly these bytes: they go to a new file in the same folder, synced,
// which then replaces the old file in one step, so a crash or a power cut leaves either the old
// file or the new one, never a half-written one. false (old file untouched) when that fails.
// Takes the data folder lock for the write.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);

// ReplaceWholeFile in its two halves, for two files that belong together: both replacements
// are written first, then each is put in place, so that the window between the two files is
// only the moment between the two renames. The caller holds a DataFolderLock across them.
bool WriteReplacement(const std::string& path, std::string_view bytes);
bool CommitReplacement(const std::string& path);  // removes the replacement when it fails

// The replacement file that WriteReplacement writes beside path.
std::string ReplacementPath(const std::string& path);
