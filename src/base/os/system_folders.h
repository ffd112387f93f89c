#pragma once
// The folders the system names (the program's, the player's, the account's home) and the few
// questions asked about such paths, already placed as game_folder builds them (internal to
// base). Paths are UTF-8 with "/" on every system.
#include <string>

namespace system_folders {

bool IsAbsolute(const std::string& path);
bool Exists(const std::string& path);   // anything under the name, a dangling link too
bool IsFolder(const std::string& path);
// A folder this process may create files in.
bool IsWritableFolder(const std::string& path);
// Creates one folder level, private to the user; true when it is a folder afterwards.
bool MakePrivateFolder(const std::string& path);
// The folder that holds the running executable, links resolved; "" when unknown.
std::string ExecutableFolder();
// Where an installed copy keeps the player's files; "" when the system names no such place.
std::string PlayerFolder();
std::string PlayerFolderName();   // game_folder::PlayerFolderName
// The home folder the user account names (when the environment names none); "" if unknown.
std::string AccountHome();

}  // namespace system_folders
