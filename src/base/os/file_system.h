#pragma once
// The engine's whole-file operations by name. The player's files are written only through
// base/files/player_file.h (replaced whole, crash-safe), never copied over here.
//
//   if (FileSizeByName("Varnex Data\\Save.dat") >= 0) ...   // -1 missing, -2 folder or drive
//   uint32_t crc = FileCRC32("Varnex Data\\Save.dat");      // zlib's crc32 of the bytes
//   DeleteFileByName("Varnex Data\\Save.dat");              // the save a game resumed
//
// Names are the game's own (backslashes, relative to the working folder); they are turned
// into the system's form only where they reach the operating system. This platform has no
// drive letters ("C:" answers as a missing drive) and no hidden or system attributes.
#include <cstdint>
#include <string_view>

// The attribute bits' platform values: 1 read-only, 2 hidden, 4 system, 32 archive.
inline constexpr uint32_t kFileAttributeHidden = 2;

// Size in bytes; -1 for no such file (or an empty name, or a named pipe, device or socket,
// which the game never reads); -2 for a folder or a drive.
int64_t FileSizeByName(std::string_view fileName);
// Nonzero on success; an existing target is overwritten.
int CopyFileByName(std::string_view sourceName, std::string_view targetName);
// Nonzero on success; folders are not deleted.
int DeleteFileByName(std::string_view fileName);
// Nonzero on success: the file has the new name in one step (what stood there is replaced).
int RenameFileByName(std::string_view fromName, std::string_view toName);
// Nonzero when the file exists; the attribute bits have no effect on this platform.
int SetFileAttributesByName(std::string_view fileName, uint32_t attributes);
// CRC-32 (IEEE 802.3, as zlib) of the whole file; 0 when it cannot be opened.
uint32_t FileCRC32(std::string_view fileName);

