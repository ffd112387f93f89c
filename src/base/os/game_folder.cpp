#include "base/os/game_folder.h"

#include <optional>

#include "base/os/system_folders.h"
#include "base/os/xdg_folder.h"

namespace game_folder {
namespace {

constexpr char kDataFolder[] = "Varnex Data";

struct GameFolderState {
  std::optional<Layout> layout;   // none: names are used as given
};

GameFolderState& State() {
  static GameFolderState state;
  return state;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Creates the folder and its missing parents, private to the user as the XDG rule asks.
bool MakeFolders(const std::string& path) {
  if (path.empty() || system_folders::IsFolder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return system_folders::MakePrivateFolder(path);
}

}  // namespace

std::string ExecutableFolder() { return system_folders::ExecutableFolder(); }

std::string UserFolder(const char* xdgDataHome, const char* home) {
  return XdgPlayerFolder(xdgDataHome, home, system_folders::AccountHome());
}

Layout DecideLayout(const std::string& gameDir, const std::string& installDir,
                    const std::string& userDir) {
  Layout layout;
  layout.gameDir = gameDir;
  const std::string beside = Join(gameDir.empty() ? "." : gameDir, kDataFolder);
  const bool portable = system_folders::IsWritableFolder(beside);
  // Departure: an installed copy (no writable data folder beside it) keeps the player's files
  // in the user's XDG folder; a read-only install and several players on one machine need it.
  if (!portable && !installDir.empty() && system_folders::IsFolder(Join(installDir, kDataFolder))) {
    layout.installDir = installDir;
    layout.userDir = userDir;
    layout.installed = true;
  }
  return layout;
}

std::string PlayerFolderName() { return system_folders::PlayerFolderName(); }

Layout DecideLayoutFromEnvironment(const std::string& gameDir, const std::string& installDir) {
  return DecideLayout(gameDir, installDir, system_folders::PlayerFolder());
}

bool Use(const Layout& layout) {
  State().layout = layout;
  if (!layout.installed) return true;
  return MakeFolders(layout.userDir);
}

std::string Locate(const Layout& layout, const std::string& name) {
  if (name.empty() || system_folders::IsAbsolute(name)) return name;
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
  if (!mine.empty() && system_folders::Exists(mine)) return mine;
  const std::string shipped = Join(layout.installDir, name);
  return system_folders::Exists(shipped) ? shipped : mine;
}

std::string Locate(const std::string& name) {
  const std::optional<Layout>& layout = State().layout;
  return layout ? Locate(*layout, name) : name;
}

void Reset() { State().layout.reset(); }

}  // namespace game_folder
