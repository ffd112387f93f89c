/*
 * Checks HandleCommandLine's decisions and texts, the files text for portable and installed
 * layouts, the install data folder resolved from the executable's folder, and the menu's version
 * text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/version.h"

namespace {

TEST(CommandLine, OptionsAnswerOrStartTheGame) {
  struct Case {
    std::vector<std::string> args;
    bool startGame;
    ExitCode exitCode;
    bool toStandardError;
    const char* textStart;
    bool usage = false;   // the whole usage follows
  };
  // Options count anywhere among the arguments, and an unknown one wins over --help, sending the
  // usage to standard error.
  const Case cases[] = {
      {{}, true, ExitCode::Normal, false, ""},
      {{"anything", "-"}, true, ExitCode::Normal, false, ""},      // not options: ignored as always
      {{"--help"}, false, ExitCode::Normal, false, "Varnex " VARNEX_VERSION " - ", true},
      {{"-h"}, false, ExitCode::Normal, false, "Varnex " VARNEX_VERSION " - ", true},
      {{"--version"}, false, ExitCode::Normal, false, "varnex " VARNEX_VERSION "\n"},
      {{"word", "--version"}, false, ExitCode::Normal, false, "varnex "},
      {{"--fullscreen"}, false, ExitCode::Usage, true, "varnex: unbekannte Option / unknown option '--fullscreen'", true},
      {{"-x", "--help"}, false, ExitCode::Usage, true, "varnex: unbekannte Option", true},
      {{"--help=1"}, false, ExitCode::Usage, true, "varnex: unbekannte Option", true},
      {{"--replay", "-odd.vxr"}, true, ExitCode::Normal, false, ""},   // the file may look like an option
      {{"--replay"}, false, ExitCode::Usage, true, "varnex: --replay braucht eine Datei"},
  };
  for (const Case& c : cases) {
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    // The files text is a marker that the usage cases look for below.
    const CommandLineResult result = HandleCommandLine(c.args, "FILES\n");
    EXPECT_EQ(result.startGame, c.startGame) << label;
    EXPECT_EQ(result.exitCode, c.exitCode) << label;
    EXPECT_EQ(result.toStandardError, c.toStandardError) << label;
    // rfind at position 0 matches only at the start, so this checks that the text begins with
    // textStart; an empty textStart always passes.
    EXPECT_EQ(result.text.rfind(c.textStart, 0), 0u) << label << ": " << result.text;
    // Only a two-argument --replay call names a replay file; every other case expects an empty
    // one.
    EXPECT_EQ(result.replayFile, c.args.size() == 2 && c.args[0] == "--replay" ? c.args[1] : "") << label;
    // The usage is complete wherever it is printed.
    if (c.usage) {
      EXPECT_NE(result.text.find("Alt+Enter"), std::string::npos) << label;
      EXPECT_NE(result.text.find("FILES\n"), std::string::npos) << label;
    }
  }
}

TEST(CommandLine, UsageSaysWhereTheFilesAre) {
  game_folder::Layout portable;
  portable.gameDir = "/games/varnex";
  // A portable layout keeps its data under the game folder's Varnex Data.
  EXPECT_NE(FilesText(portable).find("/games/varnex/Varnex Data\n"), std::string::npos);

  game_folder::Layout installed;
  installed.installed = true;
  installed.installDir = "/usr/share/varnex";
  installed.userDir = "/home/p/.local/share/varnex";
  const std::string text = FilesText(installed);
  // An installed layout puts settings in the user folder and music in the installed data.
  EXPECT_NE(text.find("settings: /home/p/.local/share/varnex\n"), std::string::npos) << text;
  EXPECT_NE(text.find("music: /usr/share/varnex/Varnex Data\n"), std::string::npos) << text;
}

TEST(CommandLine, InstallDataFolderIsRelativeToTheExecutable) {
  // The relative path is resolved against the executable's folder with its .. steps removed:
  // /usr/games with ../share/varnex gives /usr/share/varnex.
  EXPECT_EQ(InstallDataFolder("/usr/games", "../share/varnex"), "/usr/share/varnex");
  EXPECT_EQ(InstallDataFolder("/opt/v/libexec/varnex", "../../share/varnex"), "/opt/v/share/varnex");
  // An empty executable folder gives no data folder.
  EXPECT_EQ(InstallDataFolder("", "../share/varnex"), "");
}

TEST(CommandLine, MenuShowsTheReleaseNumberWithUnderscores) {
  // What the menu draws must stay this text while the release number is 0.77.9.
  EXPECT_EQ(MenuVersionText(), "0_77_9");
}

}  // namespace
