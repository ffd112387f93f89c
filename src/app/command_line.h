#pragma once
// What `varnex` does with its arguments: the game itself takes none; --help and --version
// answer and end, an unknown option is refused.
#include <string>
#include <vector>

#include "base/exit_codes.h"
#include "base/os/game_folder.h"

struct CommandLineResult {
  bool startGame = false;   // false: print `text` and end with `exitCode`
  ExitCode exitCode = ExitCode::Normal;
  bool toStandardError = false;
  std::string text;
  std::string replayFile;   // --replay FILE: play this recorded game instead of the menu
};

// args without the program name. filesText says where this copy keeps its files (part of the
// usage text).
CommandLineResult HandleCommandLine(const std::vector<std::string>& args, const std::string& filesText);

// The usage text (German and English) with filesText as its last part.
std::string UsageText(const std::string& filesText);

// The install's data folder of an executable in exeFolder, given the relative path the build
// placed it at ("" when the folder is unknown).
std::string InstallDataFolder(const std::string& exeFolder, const std::string& relativePath);

// Where the files of this layout live, for the usage text.
std::string FilesText(const game_folder::Layout& layout);
