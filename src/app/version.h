#pragma once
// The release number. The build defines it once (project() in CMakeLists.txt); the menu, the
// package and `varnex --version` all take it from there.
#include <string>

#ifndef VARNEX_VERSION
#error "VARNEX_VERSION comes from the build"
#endif

inline std::string VersionText() { return VARNEX_VERSION; }

// The menu writes the release number with underscores between its parts ("0_77_9").
inline std::string MenuVersionText() {
  std::string text = VersionText();
  for (char& c : text) {
    if (c == '.') c = '_';
  }
  return text;
}
