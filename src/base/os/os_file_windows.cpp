// The game's file operations on Windows (chosen by CMake in place of os_file.cpp). Names reach
// the system only here, as UTF-16: the game's own names are Latin-1 and become UTF-8 in
// NativePath, the folders the system names (the program's, the player's) are kept in UTF-8, and
// Wide turns the joined path into the system's form. Descriptors are the C runtime's, each
// owning one Windows handle, so the callers keep their plain int.
#include "base/os/os_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/os/game_folder.h"
#include "base/os/system_folders.h"
#include "base/os/wide_names_windows.h"

namespace {

using wide_names::Utf8;
using wide_names::Wide;

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

bool IsUtf8(std::string_view bytes) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) > 0 ||
         bytes.empty();
}

// A folder entry's name as the game names files: Latin-1; false for a name outside it (no
// file of the game's).
bool WideToLatin1(const wchar_t* wide, std::string* latin1) {
  latin1->clear();
  for (; *wide != L'\0'; ++wide) {
    if (*wide > 0xFF) return false;
    *latin1 += static_cast<char>(*wide);
  }
  return true;
}

HANDLE HandleOf(int fd) {
  return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The handle as a C runtime descriptor that owns it (closed with it); -1 closes it now.
int Descriptor(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

bool IsDiskFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The opened handle as a descriptor when it is a regular disk file; -1 (the handle closed)
// otherwise.
int DiskFileDescriptor(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (!IsDiskFile(handle)) {
    CloseHandle(handle);
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

// Files stay open for others as they are on Linux: readable, writable, and renamable or
// removable under an open handle (the crash-safe write renames over a file the game may read).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

namespace os_file {

std::string NativePath(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  // A whole path in UTF-8 is one built from a folder the system named (the player's folder
  // under C:\Users\<name>, the install's): kept as it is. The game's own names are Latin-1.
  const bool systemPath = system_folders::IsAbsolute(std::string(name)) && IsUtf8(name);
  std::string path = systemPath ? std::string(name) : Latin1ToUtf8(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return game_folder::Locate(path);
}

int Open(std::string_view name, OpenMode mode) {
  const std::wstring path = Wide(NativePath(name));
  if (path.empty()) return -1;
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  int flags = 0;
  switch (mode) {
    case OpenMode::kCreate: disposition = CREATE_ALWAYS; break;
    case OpenMode::kOpenOrCreate: disposition = OPEN_ALWAYS; break;
    case OpenMode::kReadWriteExisting: break;
    case OpenMode::kReadExisting: access = GENERIC_READ; flags = _O_RDONLY; break;
    case OpenMode::kWriteExisting: access = GENERIC_WRITE; disposition = TRUNCATE_EXISTING; break;
  }
  // Departure: a read-only file never opens for writing, as on Windows, also where the emulation
  // would let it (Wine run by root ignores the mode bits it keeps the attribute in).
  if (access != GENERIC_READ) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return -1;
  }
  // Departure: only regular disk files open; a device name (CON, NUL, COM1), a pipe or a
  // folder answers -1 as a missing file does. The type is checked on the handle actually opened.
  return DiskFileDescriptor(CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr),
                            flags);
}

int OpenPathForReading(const std::string& path) {
  if (path.empty()) return -1;
  // The command line's path in the program's code page, as the C library's own open takes it.
  return DiskFileDescriptor(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr),
                            _O_RDONLY);
}

int CreateExclusive(std::string_view name) {
  const std::wstring path = Wide(NativePath(name));
  if (path.empty()) return -1;
  // CREATE_NEW fails on any existing name, a link or junction included: nothing is ever written
  // through a reparse point planted under the replacement's name.
  return Descriptor(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool Sync(int fd) {
  const HANDLE handle = HandleOf(fd);
  return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool SyncFolderOf(std::string_view /*name*/) {
  // Windows has no flush of a folder: the rename itself is written through (Rename).
  return true;
}

void Close(int fd) {
  if (fd >= 0) _close(fd);
}

int64_t Read(int fd, void* destination, int64_t count) {
  const HANDLE handle = HandleOf(fd);
  int64_t done = 0;
  auto* at = static_cast<char*>(destination);
  while (done < count && handle != INVALID_HANDLE_VALUE) {
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
    DWORD got = 0;
    if (!ReadFile(handle, at + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

int64_t Write(int fd, const void* source, int64_t count) {
  const HANDLE handle = HandleOf(fd);
  int64_t done = 0;
  const auto* at = static_cast<const char*>(source);
  while (done < count && handle != INVALID_HANDLE_VALUE) {
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
    DWORD put = 0;
    if (!WriteFile(handle, at + done, chunk, &put, nullptr) || put == 0) break;
    done += put;
  }
  return done;
}

int64_t Seek(int fd, int64_t offset, int whence) {
  const HANDLE handle = HandleOf(fd);
  const DWORD method = whence == 0 ? FILE_BEGIN : (whence == 1 ? FILE_CURRENT : FILE_END);
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, distance, &position, method)) return -1;
  return position.QuadPart;
}

int64_t Size(int fd) {
  const HANDLE handle = HandleOf(fd);
  LARGE_INTEGER size;
  if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size)) return -1;
  return size.QuadPart;
}

bool Truncate(int fd, int64_t length) {
  // SetEndOfFile cuts at the file pointer, which ftruncate leaves where it was.
  const int64_t position = Seek(fd, 0, 1);
  if (position < 0 || Seek(fd, length, 0) < 0) return false;
  const bool cut = SetEndOfFile(HandleOf(fd)) != 0;
  Seek(fd, position, 0);
  return cut;
}

bool MakeFolder(std::string_view name) {
  const std::wstring path = Wide(NativePath(name));
  if (path.empty()) return false;
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string MakePrivateTempFolder(std::string_view prefix) {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return {};
  std::string folder = Utf8(base, length);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  // The user's temporary folder is private to the account; a new folder inherits its access
  // list. CreateDirectoryW fails on a name that exists, so the folder made is a new one.
  uint64_t mix = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
  for (int attempt = 0; attempt < 100; ++attempt) {
    mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    const std::string candidate = folder + std::string(prefix) + std::to_string(mix % 1000000000000ull);
    if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) return candidate;
  }
  return {};
}

std::vector<std::string> FilesInFolder(std::string_view name) {
  std::vector<std::string> names;
  const std::string folder = NativePath(name);
  if (folder.empty()) return names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Wide(folder + "/*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Regular files only: no folders, links or junctions.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
      continue;
    }
    std::string entry;
    if (WideToLatin1(found.cFileName, &entry)) names.push_back(entry);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

Entry Look(std::string_view name) {
  Entry entry;
  const std::wstring path = Wide(NativePath(name));
  if (path.empty()) return entry;
  // Opened without any access (links followed) only to ask what it is: a device answers
  // "other", as a pipe or device does on Linux.
  const HANDLE handle = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Some entries cannot be opened even so (the paging file); their attributes still tell.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return entry;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      entry.kind = Kind::kFolder;
    } else {
      entry.kind = Kind::kFile;
      entry.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return entry;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
    entry.kind = Kind::kOther;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.kind = Kind::kFolder;
  } else {
    entry.kind = Kind::kFile;
    entry.size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  CloseHandle(handle);
  return entry;
}

bool Remove(std::string_view name) {
  const std::wstring path = Wide(NativePath(name));
  // A link's own name is removed, never what it leads to.
  return !path.empty() && DeleteFileW(path.c_str()) != 0;
}

bool Rename(std::string_view from, std::string_view to) {
  const std::wstring source = Wide(NativePath(from));
  const std::wstring target = Wide(NativePath(to));
  // A link under the target's name is replaced itself, never written through; the move is
  // on the disk when the call returns (in place of the folder flush on Linux).
  // Departure: a target another program holds open may refuse the move (Linux renames over it):
  // the write then fails and the old file stays whole.
  return !source.empty() && !target.empty() &&
         MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Copy(std::string_view source, std::string_view target) {
  const std::wstring from = Wide(NativePath(source));
  const std::wstring to = Wide(NativePath(target));
  return !from.empty() && !to.empty() && CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

std::string LinkedFile(std::string_view /*name*/) {
  // Departure: on Windows a player's file that is a link (a symbolic link or junction) is
  // replaced by the new file itself, not written where it leads: following reparse points
  // is what the crash-safe write must never do there.
  return "";
}

int OpenLockFile(std::string_view name) {
  const std::wstring path = Wide(NativePath(name));
  if (path.empty()) return -1;
  // Never through a link: a reparse point under the lock's name is opened itself and refused.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (!IsDiskFile(handle) || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    return -1;
  }
  return Descriptor(handle);
}

namespace {

// Windows' byte-range locks are mandatory: a locked byte cannot be read through another
// handle. The lock therefore covers one byte far beyond any file's end, which no read or write
// ever reaches, and so acts as the advisory whole-file lock of Linux.
bool LockFarByte(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at = {};
  at.Offset = 0;
  at.OffsetHigh = 0x7FFFFFFF;
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

}  // namespace

bool WaitForLock(int fd, int waitMs) {
  // Polled rather than blocking, as on Linux: a copy stopped while holding the lock cannot hold
  // this one up for ever.
  constexpr int kPollMs = 5;
  for (int waited = 0;; waited += kPollMs) {
    if (LockFarByte(fd)) return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return false;
    if (waited >= waitMs) return false;
    Sleep(kPollMs);
  }
}

bool TryLock(int fd) { return LockFarByte(fd); }

bool Link(std::string_view existing, std::string_view newName) {
  const std::wstring from = Wide(NativePath(existing));
  const std::wstring to = Wide(NativePath(newName));
  return !from.empty() && !to.empty() && CreateHardLinkW(to.c_str(), from.c_str(), nullptr) != 0;
}

bool NameTaken(std::string_view name) {
  const std::wstring path = Wide(NativePath(name));
  // GetFileAttributesW answers for a link itself, also one leading nowhere.
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int64_t ProcessId() { return static_cast<int64_t>(GetCurrentProcessId()); }

bool ProcessRuns(int64_t id) {
  if (id <= 0 || id > 0xFFFFFFFFll) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  // Refused: it runs, under another user.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

int64_t FreeBytesBeside(std::string_view name) {
  const std::string path = NativePath(name);
  if (path.empty()) return -1;
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(Wide(folder).c_str(), &available, nullptr, nullptr)) return -1;
  return available.QuadPart > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX
                                                                       : static_cast<int64_t>(available.QuadPart);
}

}  // namespace os_file
