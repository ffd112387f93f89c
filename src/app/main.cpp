#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/replay/replay_playback.h"
#include "app/startup.h"
#include "base/exit_codes.h"
#include "base/os/game_folder.h"
#include "base/files/settings_seed.h"

int main(int argc, char** argv) {
  // Departure: the game's folder is the one that holds the executable, not the working folder,
  // so a launcher, a symlink or a start from any other folder finds the same files.
  const std::string gameFolder = game_folder::ExecutableFolder();
  const game_folder::Layout layout =
      game_folder::DecideLayoutFromEnvironment(gameFolder, InstallDataFolder(gameFolder, VARNEX_DATA_FROM_EXE));
  const CommandLineResult command =
      HandleCommandLine(std::vector<std::string>(argv + 1, argv + argc), FilesText(layout));
  if (!command.startGame) {
    std::fputs(command.text.c_str(), command.toStandardError ? stderr : stdout);
    return ExitStatus(command.exitCode);
  }
  // Departure: --replay shows a recorded game in place of the menu and ends with it.
  if (!command.replayFile.empty()) {
    ReplayRequest request;
    request.file = command.replayFile;
    request.onScreen = true;
    return ExitStatus(PlayReplay(request, layout));
  }
  game_folder::Use(layout);
  SeedDefaultSettings(layout);
  return ExitStatus(StartUp());
}
