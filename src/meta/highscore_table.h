#pragma once
// The local table of the eleven best results and its protected file "Varnex Data\Highscore.dat":
// 33 lines (score, name, play time per row), each line scrambled with a key, ended by CR LF,
// and the whole file masked with one byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/player_file.h"

inline constexpr const char* kHighscorePath = "Varnex Data\\Highscore.dat";
inline constexpr const char* kHighscoreKey = "Nachtfalk";
inline constexpr int kHighscoreRows = 11;     // rows 0..10 are the table
inline constexpr int kHighscoreSpareRow = 11; // where a new result waits to be sorted in
// The game writes a few hundred bytes; more than this is never read (see LoadHighscoreTable).
inline constexpr size_t kHighscoreReadLimit = 64 * 1024;

struct HighscoreEntry {
  int32_t score = 0;
  std::string name;      // small letters a-z, ä, ö, ü; empty in a row that never held a result
  std::string playTime;  // play time in milliseconds, decimal; empty likewise
};

using HighscoreTable = std::array<HighscoreEntry, 12>;

// The program-wide table, as the last load or insertion left it. Start-up creates it empty.
const HighscoreTable& Highscores();
// One row set directly: what a load must replace (rows 0..10) or keep (row 11), in tests.
void SetHighscoreRow(int row, const HighscoreEntry& entry);
void CreateHighscoreTable();

// Byte i becomes ~(text[i] ^ key[i % key length]); an empty key leaves the text unchanged.
// Applying it twice with the same key gives the text back.
std::string ScrambleText(std::string_view text, std::string_view key);

// XORs every byte of the file with kFileMask. 1 when the file was rewritten, 0 when it is
// missing, empty, a folder, longer than kHighscoreReadLimit, or could not be read or replaced
// (then it is left as it was).
int ScrambleFileInPlace(const std::string& path);

// Fills rows 0..10 from the file; missing lines read as score 0 with empty texts, lines after
// the 33rd are ignored, and so is everything after the first kHighscoreReadLimit bytes. Row 11 is untouched. The file on disk is never changed.
void LoadHighscoreTable(const std::string& path = kHighscorePath);

// Loads the table, puts (score, name, playTime) into row 11, sorts the 12 rows by score,
// largest first, and writes rows 0..10 back. The old file stays intact until the new one is
// complete. Answers 1 when the file was written; a failure is also told on standard error.
int InsertHighscore(const std::string& path, const std::string& name, int32_t score,
                    const std::string& playTime);

// The file format on its own, for tests and tools: the 11 rows decoded from the masked file
// bytes, and the masked file bytes of rows 0..10.
std::array<HighscoreEntry, 11> DecodeHighscoreFile(std::string_view maskedBytes);
std::string EncodeHighscoreFile(const HighscoreTable& table);
