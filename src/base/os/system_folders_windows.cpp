// The system's folders on Windows (chosen by CMake in place of system_folders.cpp): the
// program's from GetModuleFileNameW, the player's from SHGetKnownFolderPath.
#include "base/os/system_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "base/os/wide_names_windows.h"

using wide_names::Utf8;
using wide_names::Wide;

namespace system_folders {

bool IsAbsolute(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;   // \\server\share and the root of a drive
  return path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWritableFolder(const std::string& path) {
  if (!IsFolder(path)) return false;
  // Access rights on Windows are lists a program cannot judge by looking: a file created and
  // removed at once answers for certain (Program Files refuses it to a player's account).
  const std::string probe = path + "/.varnex-write-check-" + std::to_string(GetCurrentProcessId());
  const HANDLE handle = CreateFileW(Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

bool MakePrivateFolder(const std::string& path) {
  // The new folder inherits its parent's access list: under %LOCALAPPDATA% that is the user's own.
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0 || IsFolder(path);
}

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return "";
    if (length < buffer.size()) {
      const std::string path = Utf8(buffer.data(), length);
      const size_t slash = path.find_last_of('/');
      return slash == std::string::npos ? "" : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string PlayerFolder() {
  // Departure: an installed copy keeps the player's files in %LOCALAPPDATA%\Varnex.
  PWSTR folder = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder)) && folder != nullptr) {
    path = Utf8(folder, wcslen(folder));
  }
  CoTaskMemFree(folder);
  return path.empty() ? "" : path + "/Varnex";
}

std::string PlayerFolderName() { return "%LOCALAPPDATA%\\Varnex"; }

std::string AccountHome() { return ""; }

}  // namespace system_folders
