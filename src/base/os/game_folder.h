#pragma once
// Where the game's files live (internal to base; os_file applies it to every name).
//
// The game names its files relative to its own folder ("Varnex Data\Optionen.ini",
// "VarnexIcon.png"). Two layouts place those names:
// - portable: a writable "Varnex Data" beside the game (or no installed data at all): every
//   relative name lies in the game's folder, as the build's game/ folder has it;
// - installed: the read-only files come from the install's data folder, and the player's files
//   (what the game writes under "Varnex Data") go to the user folder, $XDG_DATA_HOME/varnex.
//   A "Varnex Data" name is looked up in the user folder first, then in the install; a name
//   that exists in neither (a file about to be written) lands in the user folder.
#include <string>

namespace game_folder {

struct Layout {
  std::string gameDir;      // "" = the working folder
  std::string installDir;   // the install's data folder (holds "Varnex Data"), "" = none
  std::string userDir;      // where the player's files go in the installed layout
  bool installed = false;
};

// The folder that holds the running executable, symlinks resolved; "" when unknown.
std::string ExecutableFolder();

// The player's folder by the XDG rule: $XDG_DATA_HOME/varnex when that is an absolute path,
// else <home>/.local/share/varnex; "" without any home.
std::string UserFolder(const char* xdgDataHome, const char* home);

// Chooses the layout for a game in gameDir whose install keeps its data in installDir (a
// folder that need not exist: then the copy is portable). Looks at the disk, changes nothing.
Layout DecideLayout(const std::string& gameDir, const std::string& installDir,
                    const std::string& userDir);

// The installed layout's player folder as a player would type it, for --help:
// "$XDG_DATA_HOME/varnex (~/.local/share/varnex)" on Linux, "%LOCALAPPDATA%\Varnex" on Windows.
std::string PlayerFolderName();

// The layout for this process from its environment (XDG_DATA_HOME, HOME).
Layout DecideLayoutFromEnvironment(const std::string& gameDir, const std::string& installDir);

// Makes the layout the one every name goes through. For the installed layout it creates the
// user folder; answers false when that failed (the game still runs: its writes fail like any
// other failed write). base/files/settings_seed.h then gives that folder its settings.
bool Use(const Layout& layout);

// The name (slashes already turned) as a path of the active layout. Absolute names and names
// without an active layout stay as they are.
std::string Locate(const std::string& name);
std::string Locate(const Layout& layout, const std::string& name);

// Back to "no layout": names stay relative to the working folder (tests).
void Reset();

}  // namespace game_folder
