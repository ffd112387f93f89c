#include "meta/highscore_table.h"

#include "base/files/data_folder_lock.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "base/replay/replay.h"
#include "base/sort.h"
#include "base/text.h"

#include <cstdio>

namespace {

struct HighscoreState {
  HighscoreTable table;
};

HighscoreState& State() {
  static HighscoreState state;
  return state;
}

// One line of text with the file layer's rules: it ends at CR, LF, CR LF, a zero byte or the end
// of the bytes, none of which belongs to it. Past the end every line is empty.
std::string NextLine(std::string_view bytes, size_t* pos) {
  std::string line;
  while (*pos < bytes.size()) {
    const char c = bytes[(*pos)++];
    if (c == '\r') {
      if (*pos < bytes.size() && bytes[*pos] == '\n') ++*pos;
      break;
    }
    if (c == '\n' || c == '\0') break;
    line.push_back(c);
  }
  return line;
}

}  // namespace

const HighscoreTable& Highscores() { return State().table; }

void SetHighscoreRow(int row, const HighscoreEntry& entry) {
  HighscoreTable& table = State().table;
  if (row >= 0 && static_cast<size_t>(row) < table.size()) table[static_cast<size_t>(row)] = entry;
}

void CreateHighscoreTable() { State().table = HighscoreTable{}; }

std::string ScrambleText(std::string_view text, std::string_view key) {
  std::string result(text);
  if (key.empty()) return result;
  for (size_t i = 0; i < result.size(); ++i) {
    const uint8_t mixed = static_cast<uint8_t>(text[i]) ^ static_cast<uint8_t>(key[i % key.size()]);
    result[i] = static_cast<char>(static_cast<uint8_t>(~mixed));
  }
  return result;
}

int ScrambleFileInPlace(const std::string& path) {
  const DataFolderLock lock;
  if (FileSizeByName(path) <= 0) return 0;
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, kHighscoreReadLimit) || bytes.empty()) return 0;
  // Departure: replaced in one step; a crash while masking must not leave half a file behind.
  return ReplaceWholeFile(path, MaskBytes(bytes)) ? 1 : 0;
}

std::array<HighscoreEntry, 11> DecodeHighscoreFile(std::string_view maskedBytes) {
  const std::string plain = MaskBytes(maskedBytes);
  std::array<HighscoreEntry, 11> rows;
  size_t pos = 0;
  for (HighscoreEntry& row : rows) {
    row.score = static_cast<int32_t>(NumberFromText(ScrambleText(NextLine(plain, &pos), kHighscoreKey)));
    row.name = ScrambleText(NextLine(plain, &pos), kHighscoreKey);
    row.playTime = ScrambleText(NextLine(plain, &pos), kHighscoreKey);
  }
  return rows;
}

std::string EncodeHighscoreFile(const HighscoreTable& table) {
  std::string plain;
  for (int i = 0; i < kHighscoreRows; ++i) {
    const HighscoreEntry& row = table[i];
    for (const std::string& line : {TextFromNumber(row.score), row.name, row.playTime}) {
      plain += ScrambleText(line, kHighscoreKey);
      plain += "\r\n";
    }
  }
  return MaskBytes(plain);
}

void LoadHighscoreTable(const std::string& path) {
  // Departure: unmasked in memory; unmasking the file on disk to read it could leave it
  // unmasked or lost after a crash.
  // Departure: only the first kHighscoreReadLimit bytes are read; 33 lines of the game's own
  // are far shorter, and a huge file must not cost its size in memory.
  std::string bytes;
  if (!ReadFileStart(path, &bytes, kHighscoreReadLimit)) bytes.clear();
  const std::array<HighscoreEntry, 11> rows = DecodeHighscoreFile(bytes);
  for (int i = 0; i < kHighscoreRows; ++i) State().table[i] = rows[i];
}

int InsertHighscore(const std::string& path, const std::string& name, int32_t score,
                    const std::string& playTime) {
  // Departure: read, insert and write under one lock: another copy of the game ending at the same moment
  // inserts into the table this one wrote, never into the one both read before.
  const DataFolderLock lock;
  LoadHighscoreTable(path);
  HighscoreTable& table = State().table;
  table[kHighscoreSpareRow] = HighscoreEntry{score, name, playTime};

  // Kept: the sort is not stable, and the order it leaves among equal scores is the table's.
  SortArrayValues(std::span<HighscoreEntry>(table), kSortDescending, &HighscoreEntry::score);

  // Departure: written beside the old file, synced and renamed over it, so a crash or a power
  // cut leaves the old table or the new one. A recording of the game gives way to it.
  replay::MakeRoomForPlayerFiles();
  if (ReplaceWholeFile(path, EncodeHighscoreFile(table))) return 1;
  std::fprintf(stderr, "Varnex: die Highscore-Liste konnte nicht gespeichert werden (%s)\n", path.c_str());
  return 0;
}
