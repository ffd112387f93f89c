// The saved-game loader on any Save.dat whose checksum is valid: the loading screen runs in a
// scratch working folder with the icon copy carrying the file's CRC-32, and must either resume
// what fits or start a new game, never read past the file's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>
#include <zlib.h>

#include "game/game_state.h"
#include "game/saved_game_screens.h"

namespace {

void WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

char scratch[] = "/tmp/varnex-fuzz-save-XXXXXX";

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

bool EnterScratchFolder() {
  static bool entered = false;
  if (entered) return true;
  if (mkdtemp(scratch) == nullptr) return false;
  std::atexit(RemoveScratchFolder);
  std::filesystem::current_path(scratch);
  std::filesystem::create_directory("Varnex Data");
  CreateGameplayLists();
  entered = true;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!EnterScratchFolder()) return 0;
  const std::string save(reinterpret_cast<const char*>(data), size);
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
  std::string icon = "icon";
  for (int i = 0; i < 4; ++i) icon.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
  WriteFile("Varnex Data/Save.dat", save);
  WriteFile("Varnex Data/VarnexIcon.png", icon);

  EmptyGameplayLists();
  LoadOrStartGame(0);
  // Resumed or discarded, the save is gone afterwards.
  if (std::filesystem::exists("Varnex Data/Save.dat")) std::abort();
  return 0;
}
