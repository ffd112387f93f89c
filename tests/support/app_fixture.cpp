// Shared fixture of the shell's tests (compiled with them; holds no tests of its own).
#include "support/app_fixture.h"

#include <fstream>

#include "shell/catalogue.h"
#include "shell/screen.h"
#include "app/startup.h"
#include "base/services/random.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "platform/headless.h"
#include "support/staged_game.h"

namespace fs = std::filesystem;

namespace apptest {

// path_ is set from temp_, which is declared before it; the staged game is copied in before
// working_ makes the folder the working folder.
WorkingFolder::WorkingFolder() : path_(temp_.path()) {
  test_support::CopyStagedGame(path_);
  working_ = std::make_unique<test_support::WorkingFolder>(temp_.path());
}

WorkingFolder::~WorkingFolder() = default;

// The removal ignores errors, so a missing file is no failure; an empty text leaves no file
// behind.
void WorkingFolder::WriteSettings(const std::string& text) const {
  const fs::path file = Data() / "Optionen.ini";
  std::error_code ignored;
  fs::remove(file, ignored);
  if (text.empty()) return;
  std::ofstream(file, std::ios::binary) << text;
}

// The headless backend is reset and the generator seeded to 1, so each test starts alike;
// PrepareFolder runs before PrepareGame, so a test's changes to the folder are seen at start-up.
void StartedGame::SetUp() {
  headless::Reset();
  SeedRandomGenerator(1);
  SetCurrentScreen(Screen::None);
  PrepareFolder(folder_);
  PrepareGame();
}

void StartedGame::TearDown() {
  // The hooks are cleared before the engine shuts down.
  headless::SetPumpHook(nullptr);
  headless::SetPresentHook(nullptr);
  ShutDownEngine();
  ReleaseProgramMemory();
}

std::vector<uint32_t> BackBuffer() {
  const uint32_t* pixels = BackBufferPixels();
  // With no back buffer the copy is empty.
  if (pixels == nullptr) return {};
  return std::vector<uint32_t>(pixels, pixels + DisplayWidth() * DisplayHeight());
}

bool AllBlack(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Only the low 24 bits count, and rows are 1024 pixels wide; the caller keeps the rectangle
      // inside the copy.
      if ((pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF) != 0) return false;
    }
  }
  return true;
}

}  // namespace apptest
