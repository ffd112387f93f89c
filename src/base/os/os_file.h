#pragma once
// The one place where file names and file operations reach the operating system (internal to
// base). Game names use backslashes; NativePath turns them into the system's separators.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os_file {

// The game's name as the system wants it: cut at a zero byte, "\" turned into "/", then placed
// in the game's folder or the player's folder (base/os/game_folder.h).
std::string NativePath(std::string_view name);

enum class OpenMode {
  kCreate,             // read/write, created anew (an existing file is emptied)
  kOpenOrCreate,       // read/write, created if missing
  kReadWriteExisting,  // read/write, existing files only
  kReadExisting,       // read only, existing files only
  kWriteExisting,      // write only, existing files only, emptied
};

// A file descriptor, or -1. Only regular files are opened: a folder, a named pipe or a device
// answers -1 as a missing file does, without waiting for a pipe's other end.
int Open(std::string_view name, OpenMode mode);
// A file a user named on the command line (a replay, a runner script), by the system's own
// path, relative to the working folder: opened for reading when it is a regular file, else -1.
int OpenPathForReading(const std::string& path);
// A new file for writing only, created exclusively: an existing name (a file, a link, even one
// that leads nowhere) answers -1, so nothing is ever written through a link planted there.
int CreateExclusive(std::string_view name);
// Flushes the file's bytes to the disk; false when the system could not. The descriptor must
// be open for writing (Windows flushes through no other).
bool Sync(int fd);
// Flushes the folder holding name, so that a rename into it survives a power cut.
bool SyncFolderOf(std::string_view name);
void Close(int fd);
// Bytes transferred; fewer only at the end of the file or on failure (never negative).
int64_t Read(int fd, void* destination, int64_t count);
int64_t Write(int fd, const void* source, int64_t count);
// New position from the start, or -1. whence: 0 start, 1 current, 2 end.
int64_t Seek(int fd, int64_t offset, int whence);
int64_t Size(int fd);  // -1 on failure
bool Truncate(int fd, int64_t length);

}  // namespace os_file

namespace os_file {

// Creates the folder (one level) unless it exists; true when it exists afterwards.
bool MakeFolder(std::string_view name);
// The names of the regular files in the folder, unsorted; empty when it cannot be read.
std::vector<std::string> FilesInFolder(std::string_view name);
// A new folder only this user may enter, made in one step in the system's folder for temporary
// files (TMPDIR where set); its full path, or "" when none could be made.
std::string MakePrivateTempFolder(std::string_view prefix);

// What a name is, links followed.
enum class Kind { kMissing, kFile, kFolder, kOther };
struct Entry {
  Kind kind = Kind::kMissing;
  int64_t size = -1;   // bytes of a regular file
};
Entry Look(std::string_view name);
// Removes the name of a file (or of a link itself); folders stay. true when it is gone.
bool Remove(std::string_view name);
// Copies the bytes, overwriting an existing target; true on success.
bool Copy(std::string_view source, std::string_view target);
// When the name is a link that leads to a regular file: that file's full path (a name that
// NativePath keeps as it is). "" for anything else, and where links are never followed.
std::string LinkedFile(std::string_view name);

}  // namespace os_file

// What several copies of the game on one data folder need from the system. Each is one small
// call, so that another system supplies its own (a lock file's byte range, a process handle).
namespace os_file {

// The lock file beside the player's files, opened (created when missing, never through a
// link); a descriptor for WaitForLock, or -1. Closing it releases the lock.
int OpenLockFile(std::string_view name);
// Takes the exclusive lock on the open lock file, waiting at most waitMs for another process
// to release it; false when it could not be had in that time.
bool WaitForLock(int fd, int waitMs);
// A second name for an existing file (a hard link); false when the file system has none.
bool Link(std::string_view existing, std::string_view newName);
// Renames in one step, replacing what stood under the new name.
bool Rename(std::string_view from, std::string_view to);
// Whether anything at all stands under the name (a file, a folder, a link leading nowhere).
bool NameTaken(std::string_view name);
// This process's number, and whether a process with that number still runs.
int64_t ProcessId();
bool ProcessRuns(int64_t id);
// Bytes an unprivileged write may still take on the file system holding the name's folder;
// -1 when the system cannot tell.
int64_t FreeBytesBeside(std::string_view name);
// An advisory lock on the whole file, taken without waiting; it lasts until the descriptor is
// closed. false when another descriptor holds it.
bool TryLock(int fd);

}  // namespace os_file
