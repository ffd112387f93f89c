// The system's folders on Linux: /proc/self/exe, the account's home, the XDG rule.
#include "base/os/system_folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/os/xdg_folder.h"

namespace system_folders {

// An empty path is not absolute.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool Exists(const std::string& path) {
  struct stat info;
  // lstat looks at a link itself, not at its target, so a link answers true even when what it
  // points to is gone.
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder answers true.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableFolder(const std::string& path) { return IsFolder(path) && ::access(path.c_str(), W_OK) == 0; }

bool MakePrivateFolder(const std::string& path) {
  // When the name is already taken, mkdir fails with EEXIST and the answer depends on whether that
  // name is a folder; the 0700 mode is further narrowed by the umask.
  return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

std::string ExecutableFolder() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    // readlink adds no terminator and cuts a long target silently, so a result that fills the
    // buffer is retried in one twice the size (PATH_MAX 4096, then 8192).
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<size_t>(length));
      const size_t slash = path.find_last_of('/');
      if (slash == std::string::npos) return "";
      // For an executable at "/prog" the slash is at 0, and the folder is "/" rather than "".
      return slash == 0 ? "/" : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string AccountHome() {
  const passwd* entry = ::getpwuid(::getuid());
  // Only an absolute pw_dir is accepted; a missing entry or a relative home gives "".
  return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

std::string PlayerFolderName() { return "$XDG_DATA_HOME/varnex (~/.local/share/varnex)"; }

// Either variable may be unset (null), which XdgPlayerFolder allows for; AccountHome is computed
// even when HOME makes it unused.
std::string PlayerFolder() { return XdgPlayerFolder(::getenv("XDG_DATA_HOME"), ::getenv("HOME"), AccountHome()); }

}  // namespace system_folders
