// Shared fixture of the shell's tests (compiled with them; holds no tests of its own).
#include "support/app_fixture.h"

#include <cstdlib>
#include <fstream>

#include "shell/catalogue.h"
#include "shell/screen.h"
#include "app/startup.h"
#include "base/random.h"
#include "engine/gfx/display.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace apptest {

WorkingFolder::WorkingFolder() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "varnex-app-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  path_ = made ? fs::path(made) : fs::temp_directory_path() / "varnex-app-fallback";
  fs::create_directories(path_);
  const fs::path staged = VARNEX_GAME_DIR;
  std::error_code ignored;
  if (fs::exists(staged / "Varnex Data")) {
    fs::copy(staged / "Varnex Data", path_ / "Varnex Data", fs::copy_options::recursive, ignored);
  } else {
    fs::create_directories(path_ / "Varnex Data");
  }
  if (fs::exists(staged / "VarnexIcon.png")) fs::copy(staged / "VarnexIcon.png", path_ / "VarnexIcon.png", ignored);
  fs::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void WorkingFolder::WriteSettings(const std::string& text) const {
  const fs::path file = Data() / "Optionen.ini";
  std::error_code ignored;
  fs::remove(file, ignored);
  if (text.empty()) return;
  std::ofstream(file, std::ios::binary) << text;
}

bool StagedDataPresent() {
  return fs::exists(fs::path(VARNEX_GAME_DIR) / "Varnex Data" / "Universe7.png");
}

void StartedGame::SetUp() {
  headless::Reset();
  SeedRandomGenerator(1);
  SetCurrentScreen("");
  PrepareFolder(folder_);
  PrepareGame();
}

void StartedGame::TearDown() {
  headless::SetPumpHook(nullptr);
  headless::SetPresentHook(nullptr);
  ShutDownEngine();
  ReleaseProgramMemory();
}

std::vector<uint32_t> BackBuffer() {
  const uint32_t* pixels = BackBufferPixels();
  if (pixels == nullptr) return {};
  return std::vector<uint32_t>(pixels, pixels + DisplayWidth() * DisplayHeight());
}

bool AllBlack(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if ((pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF) != 0) return false;
    }
  }
  return true;
}

}  // namespace apptest
