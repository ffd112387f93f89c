#include "base/files/settings_seed.h"

#include <cstdio>
#include <string>

#include "base/files/data_folder_lock.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "base/os/os_file.h"

namespace {

// The settings reader stops past this; a default settings file is a few hundred bytes.
constexpr size_t kSettingsReadLimit = 1024 * 1024;

// A settings file that a start killed while copying the defaults could have left (older
// versions copied in place): empty, cut anywhere inside the defaults, or not text at all.
bool SettingsDamaged(const std::string& bytes, const std::string& defaults) {
  if (bytes.empty() || bytes.find('\0') != std::string::npos) return true;
  if (bytes.size() < defaults.size() && defaults.compare(0, bytes.size(), bytes) == 0) return true;
  return bytes.find('=') == std::string::npos;
}

// The install's default settings into the player's folder, through the crash-safe write every
// player file takes, when the player has none or has one a killed first start damaged.
bool SeedSettings(const std::string& defaultsPath, const std::string& settingsPath) {
  const DataFolderLock lock;
  // Something the game does not read as a file (a folder, a pipe, a dead link) is left alone.
  const bool present = os_file::NameTaken(settingsPath);
  std::string mine;
  if (present && (FileSizeByName(settingsPath) < 0 || !ReadFileStart(settingsPath, &mine, kSettingsReadLimit))) {
    return true;
  }
  std::string defaults;
  if (!ReadWholeFile(defaultsPath, &defaults, kSettingsReadLimit)) return false;
  if (present && !SettingsDamaged(mine, defaults)) return true;
  if (present) {
    std::fprintf(stderr, "Varnex: %s war leer oder besch\xC3\xA4" "digt und wird durch die Voreinstellungen ersetzt\n",
                 settingsPath.c_str());
  }
  return ReplaceWholeFile(settingsPath, defaults);
}

}  // namespace

bool SeedDefaultSettings(const game_folder::Layout& layout) {
  if (!layout.installed || layout.userDir.empty()) return true;
  // Departure: the defaults are copied as any player file is written (a replacement renamed
  // into place), and a settings file left empty or torn by a killed first start is replaced.
  return SeedSettings(layout.installDir + "/Varnex Data/Optionen.ini", layout.userDir + "/Optionen.ini");
}
