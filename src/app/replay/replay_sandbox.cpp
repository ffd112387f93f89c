#include "app/replay/replay_sandbox.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "app/replay/replay_folder.h"
#include "app/replay/replay_state.h"
#include "base/files/player_file.h"
#include "base/files/settings_seed.h"
#include "meta/world_table.h"

namespace {

namespace fs = std::filesystem;

std::string FileNameOf(const std::string& gameName) { return gameName.substr(gameName.rfind('\\') + 1); }

bool IsPlayerFile(const std::string& name) {
  if (name == FileNameOf(kReplayFolder) || name == FileNameOf(kWorldFolder) ||
      (name.size() >= 4 && name.compare(name.size() - 4, 4, ".new") == 0)) {
    return true;
  }
  for (const char* path : ReplayedPlayerFiles()) {
    if (name == FileNameOf(path)) return true;
  }
  return false;
}

// A link where the system makes them for anyone; a copy elsewhere (Windows without the
// developer mode's right to make links).
void LinkOrCopy(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::create_symlink(fs::absolute(source), target, error);
  if (error) fs::copy_file(source, target, error);
}

// A data folder of links to the game's read-only files, without the player's own: the game
// then finds its pictures and music, and every player file it reads or writes lands in the
// player folder.
bool LinkReadOnlyData(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::create_directories(target / "Varnex Data", error);
  if (error) return false;
  if (fs::exists(source / "VarnexIcon.png")) LinkOrCopy(source / "VarnexIcon.png", target / "VarnexIcon.png");
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "Varnex Data", error)) {
    const std::string name = entry.path().filename().string();
    if (IsPlayerFile(name)) continue;
    LinkOrCopy(entry.path(), target / "Varnex Data" / name);
  }
  return true;
}

}  // namespace

bool PrepareReplayData(const game_folder::Layout& layout, const std::string& root, game_folder::Layout* sandbox) {
  const fs::path source = layout.installed ? fs::path(layout.installDir)
                                           : fs::absolute(layout.gameDir.empty() ? "." : layout.gameDir);
  if (!LinkReadOnlyData(source, fs::path(root) / "data")) return false;
  *sandbox = game_folder::Layout{};
  sandbox->gameDir = layout.gameDir;
  sandbox->installDir = (fs::path(root) / "data").string();
  sandbox->userDir = (fs::path(root) / "player").string();
  sandbox->installed = true;
  return true;
}

void UseRecordedPlayerFiles(const game_folder::Layout& sandbox, const replay::Header& header) {
  game_folder::Use(sandbox);
  SeedDefaultSettings(sandbox);
  const std::span<const char* const> known = ReplayedPlayerFiles();
  for (const replay::StartEntry& entry : header.start) {
    if (entry.name.rfind(kPlayerFileEntryPrefix, 0) != 0) continue;
    const std::string file = entry.name.substr(std::string(kPlayerFileEntryPrefix).size());
    if (std::find_if(known.begin(), known.end(), [&](const char* name) { return file == name; }) == known.end()) {
      continue;
    }
    ReplaceWholeFile(file, entry.bytes);
  }
}
