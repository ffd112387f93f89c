/*
 * Gives the meta tests throwaway folders, a scoped working folder, raw file reading and writing,
 * and the highscore file's coding. A highscore file is each line scrambled with a repeating key,
 * joined by CRLF, then XOR-masked byte by byte, and HighscoreFileLines undoes these steps in
 * reverse order. A WorkingFolder declared after its TempFolder is destroyed first, so it leaves
 * the folder before that folder is removed.
 */
#pragma once
// Helpers shared by the tests of the settings, highscore and saved-game files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace meta_test {

// A fresh empty folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  // mkdtemp fills in the XXXXXX in place, so pattern must be writable; on failure path_ is set to
  // an empty string.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-meta-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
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
  // The old folder is captured before current_path(path) changes it, so the destructor can return
  // there.
  explicit WorkingFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string XorAll(std::string bytes, unsigned char mask) {
  // XOR with one mask undoes itself, so this function both masks and unmasks.
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
  return bytes;
}

// --- Highscore.dat -------------------------------------------------------------------------------

inline std::string KeyScramble(const std::string& line) {
  static const std::string key = "Nachtfalk";
  std::string out = line;
  for (size_t i = 0; i < out.size(); ++i) {
    // Each byte is XORed with key byte i modulo the key length, then inverted; doing this twice
    // restores the byte, so one function scrambles and unscrambles.
    out[i] = static_cast<char>(~(static_cast<unsigned char>(line[i]) ^ static_cast<unsigned char>(key[i % key.size()])));
  }
  return out;
}

inline std::string MakeHighscoreFile(const std::vector<std::string>& plainLines) {
  std::string plain;
  for (const std::string& line : plainLines) plain += KeyScramble(line) + "\r\n";
  return XorAll(plain, 0x6B);
}

inline std::vector<std::string> HighscoreFileLines(const std::string& masked) {
  const std::string plain = XorAll(masked, 0x6B);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < plain.size()) {
    size_t end = plain.find("\r\n", start);
    if (end == std::string::npos) end = plain.size();
    lines.push_back(KeyScramble(plain.substr(start, end - start)));
    // A final CRLF ends the loop without adding an empty line; a last line without CRLF is still
    // kept.
    start = end + 2;
  }
  return lines;
}

}  // namespace meta_test
