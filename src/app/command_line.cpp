/*
 * Turns the program's arguments into a CommandLineResult and builds the texts it prints.
 * HandleCommandLine reads the arguments once, left to right, and stops at the first that answers
 * or is refused; only a run through all of them starts the game, with any replay file. UsageText
 * ends with the text FilesText makes from a layout.
 */
#include "app/command_line.h"

#include <filesystem>

#include "app/version.h"

std::string UsageText(const std::string& filesText) {
  // Adding VersionText() first makes a std::string, so the run of adjacent literals after it,
  // which the language joins into one, and then filesText can be appended with +.
  return "Varnex " + VersionText() +
         " - ein 2D-Weltraum-Shooter / a 2D space shooter\n"
         "\n"
         "Aufruf / usage: varnex [--help | --version | --replay DATEI/FILE]\n"
         "  --replay DATEI    ein aufgezeichnetes Spiel zeigen (Escape beendet) /\n"
         "                    show a recorded game (Escape ends it)\n"
         "\n"
         "Steuerung / controls:\n"
         "  Maus / mouse                      Schiff bewegen / move the ship\n"
         "  linke Taste / left button         Salve feuern / fire a volley\n"
         "  rechte Taste / right button       Rakete ab Level 6 / homing missile from level 6\n"
         "  P, dann Leertaste / then Space    Pause\n"
         "  S                                 Punkteleiste / score panel\n"
         "  L                                 große oder kleine Anzeigen / large or compact gauges\n"
         "  F4 (gehalten / held)              Bildrate / frame rate\n"
         "  Escape                            speichern und beenden, im Menü zurück /\n"
         "                                    save and leave, in the menus: back\n"
         "  Alt+Enter                         Vollbild oder Fenster / full screen or window\n"
         "\n"
         "Dateien / files:\n" +
         filesText;
}

// Departure: the game answers --help and --version and refuses unknown options, so a player,
// a launcher or a package test can ask it what it is without starting it.
CommandLineResult HandleCommandLine(const std::vector<std::string>& args, const std::string& filesText) {
  CommandLineResult result;
  // The first argument that ends the loop decides: "--replay a.vxr --help" prints help, "--bogus
  // --version" is refused, and a later --replay replaces an earlier one's file.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Departure: --replay FILE shows a recorded game instead of the menu.
    if (arg == "--replay") {
      // A trailing --replay has no file: the text goes to standard error with the usage exit code,
      // and startGame stays false.
      if (i + 1 >= args.size()) {
        result.exitCode = ExitCode::Usage;
        result.toStandardError = true;
        result.text = "varnex: --replay braucht eine Datei / needs a file\n";
        return result;
      }
      // ++i consumes the next argument, so a file name beginning with '-' is taken as the file and
      // not checked as an option.
      result.replayFile = args[++i];
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      result.text = UsageText(filesText);
      return result;
    }
    if (arg == "--version") {
      result.text = "varnex " + VersionText() + "\n";
      return result;
    }
    // Anything that is not an option is ignored, as the game has always ignored its arguments.
    if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1, so it is ignored like any other non-option.
      result.exitCode = ExitCode::Usage;
      result.toStandardError = true;
      result.text = "varnex: unbekannte Option / unknown option '" + arg + "'\n\n" + UsageText(filesText);
      return result;
    }
  }
  result.startGame = true;
  return result;
}

std::string InstallDataFolder(const std::string& exeFolder, const std::string& relativePath) {
  if (exeFolder.empty()) return "";
  // lexically_normal folds "." and ".." without touching the disk, and generic_string uses '/'.
  // For example "/games/bin" with "." gives "/games/bin/", which the loop below trims to
  // "/games/bin"; a lone "/" is kept.
  std::string folder = (std::filesystem::path(exeFolder) / relativePath).lexically_normal().generic_string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string FilesText(const game_folder::Layout& layout) {
  const std::string userFolder = game_folder::PlayerFolderName();
  const std::string rule =
      "  Ein beschreibbarer Ordner \"Varnex Data\" neben dem Programm macht eine portable Kopie;\n"
      "  sonst liegen die Dateien des Spielers in " + userFolder + ".\n"
      "  A writable \"Varnex Data\" folder beside the program makes a portable copy; otherwise the\n"
      "  player's files are kept in " + userFolder + ".\n";
  if (!layout.installed) {
    const std::string folder = layout.gameDir.empty() ? "." : layout.gameDir;
    return rule + "  Diese Kopie / this copy: " + folder + "/Varnex Data\n";
  }
  // An installed copy splits its files: the player's under userDir ("-" when empty), pictures and
  // music under installDir.
  return rule + "  Spielstand, Bestenliste, Einstellungen / save, highscores, settings: " +
         (layout.userDir.empty() ? "-" : layout.userDir) + "\n" +
         "  Bilder und Musik / pictures and music: " + layout.installDir + "/Varnex Data\n";
}
