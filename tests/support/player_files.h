/*
 * Builds and reads Highscore.dat as the tests expect. Each line is scrambled by KeyScramble and
 * ended with CRLF, and the whole text is XORed with one mask byte. HighscoreFileLines undoes the
 * mask, splits the text at CRLF and unscrambles each line. The two helpers thus invert each other.
 */
#pragma once
// Helpers shared by the tests of the settings, highscore and saved-game files.
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace meta_test {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WorkingFolder;
using test_support::WriteBytes;

// XOR with the same mask twice restores the bytes, so this one function both masks and unmasks.
inline std::string XorAll(std::string bytes, unsigned char mask) {
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
  return bytes;
}

// --- Highscore.dat -------------------------------------------------------------------------------

inline std::string KeyScramble(const std::string& line) {
  static const std::string key = "Nachtfalk";
  std::string out = line;
  for (size_t i = 0; i < out.size(); ++i) {
    // It is its own inverse: ~(~(a^k)^k) gives back a, and the key repeats every nine bytes.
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
  // A final CRLF leaves no empty last line, and text without one still yields its last line.
  while (start < plain.size()) {
    size_t end = plain.find("\r\n", start);
    if (end == std::string::npos) end = plain.size();
    lines.push_back(KeyScramble(plain.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

}  // namespace meta_test
