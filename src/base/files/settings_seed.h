#pragma once
// The player's settings of an installed copy: the install's defaults copied into the player's
// folder at the first start, and again over a settings file that a first start killed while
// copying left empty or torn (standard error says so). Runs once the layout is in use.
#include "base/os/game_folder.h"

// false when the defaults could not be written (the game still runs, on its built-in values).
bool SeedDefaultSettings(const game_folder::Layout& layout);
