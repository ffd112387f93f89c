#pragma once
// A copy of the staged working folder to run the game in, and a fixture that runs start-up up
// to the main menu on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace apptest {

// Copies the staged game folder into a fresh temporary folder and makes it the working folder
// for the object's lifetime.
class WorkingFolder {
 public:
  WorkingFolder();
  ~WorkingFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Data() const { return path_ / "Varnex Data"; }
  // Replaces Optionen.ini (an empty text removes it).
  void WriteSettings(const std::string& text) const;

 private:
  test_support::TempFolder temp_;
  std::filesystem::path path_;
  std::unique_ptr<test_support::WorkingFolder> working_;   // goes before the folder is removed
};

// Start-up up to the main menu in a working-folder copy; shut down afterwards.
class StartedGame : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Lets the tests change the working folder before start-up.
  virtual void PrepareFolder(WorkingFolder&) {}
  WorkingFolder folder_;
};

// Copies of the back buffer.
std::vector<uint32_t> BackBuffer();
// True when every pixel of the rectangle is black (0 in the colour bits).
bool AllBlack(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1);

}  // namespace apptest
