#pragma once
// Bounded reads of a whole file, or of its start or its end, by the game's name (or, for what a
// user names on the command line, by the system's path). Every read of a whole file goes
// through here (the player's files, the settings, pictures, sounds, fonts, the pad's mappings,
// a replay to play, a runner script): each caller names the most its format can hold, and no
// read takes more than one byte beyond that into memory, however long the file is.
//
//   std::string bytes;
//   if (!ReadWholeFile("Varnex Data\\Save.dat", &bytes, 1024 * 1024)) ...   // missing, or too long
//
// Only regular files are read: a folder, a named pipe or a device answers as a missing file.
#include <cstddef>
#include <string>
#include <string_view>

// The whole file into *bytes. false (bytes empty) when it is missing, not a regular file,
// unreadable or longer than maxBytes.
bool ReadWholeFile(std::string_view fileName, std::string* bytes, size_t maxBytes);

// The file's first bytes, at most maxBytes of them. false when it is missing or unreadable.
bool ReadFileStart(std::string_view fileName, std::string* bytes, size_t maxBytes);

// The file's last count bytes. false when it is missing, unreadable or shorter than count.
bool ReadFileEnd(std::string_view fileName, std::string* bytes, size_t count);

// ReadWholeFile of a file the user named by the system's path (os_file::OpenPathForReading).
bool ReadWholeFileAtPath(const std::string& path, std::string* bytes, size_t maxBytes);

// ReadWholeFile of a file base already holds open (an os_file descriptor), from its start: the
// settings reader keeps the file it read open until it writes it back.
bool ReadWholeOpenFile(int fd, std::string* bytes, size_t maxBytes);
