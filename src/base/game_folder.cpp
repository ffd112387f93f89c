#include "base/game_folder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace game_folder {
namespace {

constexpr char kDataFolder[] = "Varnex Data";

std::optional<Layout>& Active() {
  static std::optional<Layout> layout;
  return layout;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Creates the folder and its missing parents, private to the user as the XDG rule asks.
bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

}  // namespace

std::string ExecutableFolder() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<size_t>(length));
      const size_t slash = path.find_last_of('/');
      if (slash == std::string::npos) return "";
      return slash == 0 ? "/" : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string UserFolder(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is to be ignored, as the XDG rule says.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return Join(xdgDataHome, "varnex");
  std::string homeDir = home != nullptr && home[0] == '/' ? home : "";
  if (homeDir.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                      entry->pw_dir[0] == '/') {
      homeDir = entry->pw_dir;
    }
  }
  return homeDir.empty() ? "" : Join(homeDir, ".local/share/varnex");
}

Layout DecideLayout(const std::string& gameDir, const std::string& installDir,
                    const std::string& userDir) {
  Layout layout;
  layout.gameDir = gameDir;
  const std::string beside = Join(gameDir.empty() ? "." : gameDir, kDataFolder);
  const bool portable = IsFolder(beside) && ::access(beside.c_str(), W_OK) == 0;
  // Departure: an installed copy (no writable data folder beside it) keeps the player's files
  // in the user's XDG folder; a read-only install and several players on one machine need it.
  if (!portable && !installDir.empty() && IsFolder(Join(installDir, kDataFolder))) {
    layout.installDir = installDir;
    layout.userDir = userDir;
    layout.installed = true;
  }
  return layout;
}

Layout DecideLayoutFromEnvironment(const std::string& gameDir, const std::string& installDir) {
  return DecideLayout(gameDir, installDir, UserFolder(::getenv("XDG_DATA_HOME"), ::getenv("HOME")));
}

bool Use(const Layout& layout) {
  Active() = layout;
  if (!layout.installed) return true;
  return MakeFolders(layout.userDir);
}

std::string Locate(const Layout& layout, const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  if (!layout.installed) return Join(layout.gameDir, name);
  const std::string prefix = std::string(kDataFolder) + "/";
  if (name == kDataFolder) return layout.userDir;
  if (name.compare(0, prefix.size(), prefix) != 0) {
    // Beside the game, outside its data folder: only the install's own files (the icon).
    return Join(layout.installDir, name);
  }
  // Without a home there is no place for the player's files: their names reach nothing.
  const std::string mine =
      layout.userDir.empty() ? std::string() : Join(layout.userDir, name.substr(prefix.size()));
  if (!mine.empty() && Exists(mine)) return mine;
  const std::string shipped = Join(layout.installDir, name);
  return Exists(shipped) ? shipped : mine;
}

std::string Locate(const std::string& name) {
  const std::optional<Layout>& layout = Active();
  return layout ? Locate(*layout, name) : name;
}

void Reset() { Active().reset(); }

}  // namespace game_folder
