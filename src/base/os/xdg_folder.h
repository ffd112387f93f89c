#pragma once
// The XDG rule for where an installed copy keeps the player's files on Linux.
#include <string>

// $XDG_DATA_HOME/varnex when that is absolute (a relative one is ignored, as the rule says),
// else <home>/.local/share/varnex with home from HOME or, failing that, accountHome; "" when
// there is no home at all.
std::string XdgPlayerFolder(const char* xdgDataHome, const char* home, const std::string& accountHome);
