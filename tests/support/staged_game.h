#pragma once
// The staged game folder (the built executables' data folder and icon) and copies of it to run
// the game in. Tests that need it fail when it is missing: a build that lost it must not pass
// by skipping them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

inline bool StagedGamePresent() {
  return std::filesystem::exists(std::filesystem::path(VARNEX_GAME_DIR) / "Varnex Data" / "Universe7.png");
}

// For ASSERT_TRUE in a test's set-up.
inline ::testing::AssertionResult StagedGameAndSimPresent() {
  if (!StagedGamePresent()) {
    return ::testing::AssertionFailure() << "the staged game folder is missing: " << VARNEX_GAME_DIR;
  }
#ifdef VARNEX_SIM_PATH
  if (!std::filesystem::exists(VARNEX_SIM_PATH)) {
    return ::testing::AssertionFailure() << "varnex-sim is missing: " << VARNEX_SIM_PATH;
  }
#endif
  return ::testing::AssertionSuccess();
}

// Copies the staged data folder, icon and fonts into `folder` (which exists).
inline void CopyStagedGame(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path staged = VARNEX_GAME_DIR;
  std::error_code ignored;
  fs::copy(staged / "Varnex Data", folder / "Varnex Data", fs::copy_options::recursive, ignored);
  fs::create_directories(folder / "Varnex Data", ignored);
  if (fs::exists(staged / "VarnexIcon.png")) fs::copy_file(staged / "VarnexIcon.png", folder / "VarnexIcon.png", ignored);
  // The shipped faces, where the build has no fontconfig (Windows).
  if (fs::exists(staged / "fonts")) fs::copy(staged / "fonts", folder / "fonts", fs::copy_options::recursive, ignored);
}

}  // namespace test_support
