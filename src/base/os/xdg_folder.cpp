/*
 * Applies the XDG rule to the strings it is given. Join adds a slash only when the base lacks one
 * ("/d/" gives "/d/varnex"), and reads the base's last character, so that base must never be
 * empty.
 */
#include "base/os/xdg_folder.h"

namespace {

std::string Join(const std::string& folder, const char* name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string XdgPlayerFolder(const char* xdgDataHome, const char* home, const std::string& accountHome) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return Join(xdgDataHome, "varnex");
  const std::string homeDir = home != nullptr && home[0] == '/' ? home : accountHome;
  return homeDir.empty() ? "" : Join(homeDir, ".local/share/varnex");
}
