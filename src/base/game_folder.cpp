#include "base/game_folder.h"

#include <optional>

#include "base/os_file.h"

namespace game_folder {
namespace {

constexpr char kDataFolder[] = "Varnex Data";

std::optional<Layout>& Active() {
  static std::optional<Layout> layout;
  return layout;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Creates the folder and its missing parents, private to the user as the XDG rule asks.
bool MakeFolders(const std::string& path) {
  if (path.empty() || os_file::native::IsFolder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return os_file::native::MakePrivateFolder(path);
}

}  // namespace

std::string ExecutableFolder() { return os_file::native::ExecutableFolder(); }

std::string UserFolder(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is to be ignored, as the XDG rule says.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return Join(xdgDataHome, "varnex");
  std::string homeDir = home != nullptr && home[0] == '/' ? home : "";
  if (homeDir.empty()) homeDir = os_file::native::AccountHome();
  return homeDir.empty() ? "" : Join(homeDir, ".local/share/varnex");
}

Layout DecideLayout(const std::string& gameDir, const std::string& installDir,
                    const std::string& userDir) {
  Layout layout;
  layout.gameDir = gameDir;
  const std::string beside = Join(gameDir.empty() ? "." : gameDir, kDataFolder);
  const bool portable = os_file::native::IsWritableFolder(beside);
  // Departure: an installed copy (no writable data folder beside it) keeps the player's files
  // in the user's XDG folder; a read-only install and several players on one machine need it.
  if (!portable && !installDir.empty() && os_file::native::IsFolder(Join(installDir, kDataFolder))) {
    layout.installDir = installDir;
    layout.userDir = userDir;
    layout.installed = true;
  }
  return layout;
}

std::string PlayerFolderName() { return os_file::native::PlayerFolderName(); }

Layout DecideLayoutFromEnvironment(const std::string& gameDir, const std::string& installDir) {
  return DecideLayout(gameDir, installDir, os_file::native::PlayerFolder());
}

bool Use(const Layout& layout) {
  Active() = layout;
  if (!layout.installed) return true;
  return MakeFolders(layout.userDir);
}

std::string Locate(const Layout& layout, const std::string& name) {
  if (name.empty() || os_file::native::IsAbsolute(name)) return name;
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
  if (!mine.empty() && os_file::native::Exists(mine)) return mine;
  const std::string shipped = Join(layout.installDir, name);
  return os_file::native::Exists(shipped) ? shipped : mine;
}

std::string Locate(const std::string& name) {
  const std::optional<Layout>& layout = Active();
  return layout ? Locate(*layout, name) : name;
}

void Reset() { Active().reset(); }

}  // namespace game_folder
