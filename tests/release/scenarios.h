#pragma once
// Scenarios the release tests share: a game lost in its first frame with a name entered, and the
// click that starts a game from the menu.
#include <cstdint>
#include <string>
#include <vector>

#include "support/sim_run.h"

namespace release_test {

using namespace meta_test;

// A resumed game without hit points, lost in its first frame with 4321 points.
inline void PlantLostGame(const GameFolder& folder) {
  PlantSave(folder, {10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512, 0, 500, 50, 10, 0});
}

inline std::string OldHighscores() {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {std::to_string(10000 - 1000 * i), "p" + std::to_string(i), "9"});
  lines.insert(lines.end(), {"500", "letzter", "9"});
  return MakeHighscoreFile(lines);
}

// Types "rne", Return, leaves the table with Escape and quits in the menu.
inline const std::string kLoseAndEnterName =
    kClickPlay + "@181 key 19 down\n@183 key 19 up\n@185 key 49 down\n@187 key 49 up\n"
                 "@189 key 18 down\n@191 key 18 up\n@200 key 28 down\n@202 key 28 up\n"
                 "@230 key 1 down\n@232 key 1 up\n@260 state menu.json\n@270 quit\n";

}  // namespace release_test
