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
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kFileAttributeReadOnly = 1;
inline constexpr uint32_t kFileAttributeHidden = 2;
inline constexpr uint32_t kFileAttributeSystem = 4;
inline constexpr uint32_t kFileAttributeArchive = 32;

// Size in bytes; -1 for no such file (or an empty name, or a named pipe, device or socket,
// which the game never reads); -2 for a folder or a drive.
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
// Player files are rewritten in two halves, so that two files that belong together can both be
// written before either is put in place:
//
//   if (WriteReplacementFile("Varnex Data\\Highscore.dat", bytes)) CommitReplacementFile(...);
//
// The name writes go to: the file itself, or, when it is a link to a regular file, the file
// the link leads to (the link stays, e.g. a settings file kept in a dotfiles folder).
// Both halves belong under one DataFolderLock (base/files/data_folder_lock.h) when other copies of
// the game may share the folder.
std::string WriteTargetName(std::string_view fileName);
// This process's replacement file beside the write target: its name with ".new.<process>"
// appended, so that two copies of the game never write to the same replacement.
std::string ReplacementFileName(std::string_view fileName);
// The replacement a given writer leaves: writer 0 is the ".new" of versions before the
// process number was part of the name.
std::string ReplacementFileNameOf(std::string_view fileName, int64_t writer);
// The writers whose replacements of this file are left over: every other one while this
// process holds the data folder lock (a writer holds it until its replacement is renamed or
// removed), else those whose process has ended. Sorted.
std::vector<int64_t> StaleReplacementWriters(std::string_view fileName);
// Removes the leftovers StaleReplacementWriters names.
void RemoveStaleReplacements(std::string_view fileName);
// Writes the bytes to a fresh replacement file (a stale one or anything planted under its name
// is removed first; it is created exclusively, never through a link) and flushes them to the
// disk. Nonzero on success; on failure no replacement file is left.
int WriteReplacementFile(std::string_view fileName, std::string_view bytes);
// Renames the replacement over the write target and flushes the folder. Nonzero on success;
// on failure the replacement is removed and the old file is as it was.
int CommitReplacementFile(std::string_view fileName);
// The same rename and folder flush for any other replacement (a leftover being finished).
int CommitReplacementFileOf(std::string_view fileName, int64_t writer);
// A second name for an existing file, the folder flushed (a hard link; where the file system
// has none, a synced copy). Nonzero on success; the new name must not exist.
int LinkFileByName(std::string_view existingName, std::string_view newName);
// Renames over whatever the target is and flushes the target's folder. Nonzero on success.
int MoveFileByName(std::string_view fromName, std::string_view toName);
// CRC-32 (IEEE 802.3, as zlib) of the whole file; 0 when it cannot be opened.
uint32_t FileCRC32(std::string_view fileName);

// The player's folders (the replays): created one level deep, and listed.
// Nonzero when the folder exists afterwards.
int CreateFolderByName(std::string_view folderName);
// The regular files' names in the folder (names only, unsorted); empty when unreadable.
std::vector<std::string> FileNamesInFolder(std::string_view folderName);
// A new folder only this user may enter, among the system's temporary files (a replay's
// sandbox); its full path, or "" when none could be made.
std::string CreatePrivateTempFolder(std::string_view prefix);
