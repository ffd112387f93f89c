// The highscore reader on any file bytes: the table must come out whole, never read past the
// end, and the table written back must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "meta/highscore_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto rows = DecodeHighscoreFile(bytes);

  HighscoreTable table;
  for (size_t i = 0; i < rows.size(); ++i) table[i] = rows[i];
  const auto again = DecodeHighscoreFile(EncodeHighscoreFile(table));
  for (size_t i = 0; i < rows.size(); ++i) {
    // A line read never holds a line end, and scrambling it again restores those same bytes,
    // so every row written back reads back unchanged.
    if (again[i].score != rows[i].score || again[i].name != rows[i].name ||
        again[i].playTime != rows[i].playTime) {
      std::abort();
    }
  }
  return 0;
}
