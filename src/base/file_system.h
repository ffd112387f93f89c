#pragma once
// Whole-file operations by name.
//
//   if (FileSizeByName("Varnex Data\\Save.dat") >= 0) ...   // -1 missing, -2 folder or drive
//   CopyFileByName("VarnexIcon.png", "Varnex Data\\VarnexIcon.png");
//   uint32_t crc = FileCRC32("Varnex Data\\Save.dat");      // zlib's crc32 of the bytes
//
// Names are the game's own (backslashes, relative to the working folder); they are turned
// into the system's form only where they reach the operating system. This platform has no
// drive letters ("C:" answers as a missing drive) and no hidden or system attributes.
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kFileAttributeReadOnly = 1;
inline constexpr uint32_t kFileAttributeHidden = 2;
inline constexpr uint32_t kFileAttributeSystem = 4;
inline constexpr uint32_t kFileAttributeArchive = 32;

// Size in bytes; -1 for no such file (or an empty name); -2 for a folder or a drive.
int64_t FileSizeByName(std::string_view fileName);
// Nonzero on success; an existing target is overwritten.
int CopyFileByName(std::string_view sourceName, std::string_view targetName);
// Nonzero on success; folders are not deleted.
int DeleteFileByName(std::string_view fileName);
// Nonzero when the file exists; the attribute bits have no effect on this platform.
int SetFileAttributesByName(std::string_view fileName, uint32_t attributes);
// Puts the source file in the target's place in one step: the source's bytes are flushed to
// the disk first, then it is renamed over the target (which may exist). Used for writes that a
// crash must not leave half done. Nonzero on success.
int ReplaceFileByName(std::string_view sourceName, std::string_view targetName);
// CRC-32 (IEEE 802.3, as zlib) of the whole file; 0 when it cannot be opened.
uint32_t FileCRC32(std::string_view fileName);
