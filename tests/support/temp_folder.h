#pragma once
// Temporary folders for tests, and whole-file reads and writes. The one place a test makes a
// folder of its own: every folder is fresh, under the system's temporary folder, and removed
// with everything in it when the test is done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

// Paths as std::filesystem::path: on Windows a path is no std::string.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The replacement file this process writes beside path ("<path>.new.<process>").
inline std::string OwnReplacement(const std::string& path) { return path + ".new." + std::to_string(getpid()); }

// Whether any replacement of path is left beside it: this process's, another's, or an older
// version's plain "<path>.new".
inline bool ReplacementLeft(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = file.filename().string() + ".new";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '.')) return true;
  }
  return false;
}

// A fresh empty folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    // A random name created exclusively (create_directory answers false for an existing one),
    // as mkdtemp does; the same on Linux and Windows.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate = temp / ("varnex-test-" + std::to_string(random() % 1000000000000ull));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error) && !error) path_ = candidate.generic_string();
    }
    EXPECT_FALSE(path_.empty()) << "no temporary folder could be made";
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs the test body inside a folder (the game names its files relative to the working folder).
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A test that runs in a fresh temporary folder made its working folder.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    folder_ = temp_.path();
    working_ = std::make_unique<WorkingFolder>(temp_.path());
  }
  void TearDown() override { working_.reset(); }

  static void WriteRaw(const std::string& path, const std::string& bytes) { WriteBytes(path, bytes); }
  static std::string ReadRaw(const std::string& path) { return ReadBytes(path); }

  std::filesystem::path folder_;

 private:
  TempFolder temp_;
  std::unique_ptr<WorkingFolder> working_;
};

}  // namespace test_support
