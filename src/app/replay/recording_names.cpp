/*
 * Reads and writes the names of the replay folder's files and picks the recordings to delete.
 * ParseRecordingName sorts a name into a kind and takes out its eight-digit number and, for table
 * games, its score. NextRecordingNumber and RecordingsToRemove both rely on it, so a name it
 * leaves as kOther neither raises the next number nor is ever removed.
 */
#include "app/replay/recording_names.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr const char* kGamePrefix = "game-";
constexpr const char* kHighscorePrefix = "highscore-row";
constexpr size_t kNumberDigits = 8;

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number at the start of rest: exactly kNumberDigits digits, then the end or '-'. An
// earlier version's year has four.
uint64_t NumberAt(const std::string& rest) {
  // For example, "00000042-..." gives 42, while "2026-12-13..." fails the digit test and
  // "000000421" fails the '-' test; both give 0.
  if (rest.size() < kNumberDigits || !AllDigits(rest.substr(0, kNumberDigits))) return 0;
  if (rest.size() > kNumberDigits && rest[kNumberDigits] != '-') return 0;
  return std::stoull(rest.substr(0, kNumberDigits));
}

std::string Number(uint64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%08llu", static_cast<unsigned long long>(number));
  return text;
}

}  // namespace

RecordingName ParseRecordingName(const std::string& fileName) {
  RecordingName name;
  if (fileName.find(kOldPieceMark) != std::string::npos) {
    name.kind = RecordingName::kOldPiece;
    return name;
  }
  if (StartsWith(fileName, kGamePrefix) && EndsWith(fileName, kJournalExtension)) {
    name.kind = RecordingName::kJournal;
    // 5 skips "game-" and 12 drops ".vxr.journal", so "game-00000042.vxr.journal" passes
    // "00000042" to NumberAt.
    name.number = NumberAt(fileName.substr(5, fileName.size() - 5 - 12));
    return name;
  }
  if (!EndsWith(fileName, kRecordingExtension)) return name;
  const std::string stem = fileName.substr(0, fileName.size() - 4);
  if (StartsWith(stem, kGamePrefix)) {
    name.kind = RecordingName::kGame;
    // "game-00000042-<time>" and a crash-joined "game-00000042" both give 42, since NumberAt
    // accepts either the end or a '-' after the digits.
    name.number = NumberAt(stem.substr(5));
    return name;
  }
  // highscore-rowNN-...-score
  const size_t lastDash = stem.rfind('-');
  // "highscore-row" is 13 characters: two row digits at 13 and 14, a '-' at 15, the number from
  // 16, and after the last dash a score of one to nine digits, which stol then reads within int32
  // range.
  if (!StartsWith(stem, kHighscorePrefix) || stem.size() < 16 || !AllDigits(stem.substr(13, 2)) || stem[15] != '-' ||
      lastDash <= 15 || !AllDigits(stem.substr(lastDash + 1)) || stem.size() - lastDash > 10) {
    return name;
  }
  name.kind = RecordingName::kHighscore;
  name.number = NumberAt(stem.substr(16));
  name.score = static_cast<int32_t>(std::stol(stem.substr(lastDash + 1)));
  return name;
}

uint64_t NextRecordingNumber(const std::vector<std::string>& fileNames) {
  uint64_t highest = 0;
  // Journals count too, so a running game's number is not handed out again while its journal is
  // there. For example, a highest number of 42 gives 43.
  for (const std::string& fileName : fileNames) highest = std::max(highest, ParseRecordingName(fileName).number);
  // Eight digits: the folder would need a game a minute for 190 years to run out.
  return std::min<uint64_t>(highest + 1, 99999999);
}

std::string JournalFileName(uint64_t number) { return kGamePrefix + Number(number) + kJournalExtension; }

std::string JoinedFileName(uint64_t number) { return kGamePrefix + Number(number) + kRecordingExtension; }

std::string GameFileName(uint64_t number, const std::string& stamp) {
  return kGamePrefix + Number(number) + "-" + stamp + kRecordingExtension;
}

std::string HighscoreFileName(int row, uint64_t number, const std::string& stamp, int32_t score) {
  char text[160];
  std::snprintf(text, sizeof text, "%s%02d-%s-%s-%d%s", kHighscorePrefix, row + 1, Number(number).c_str(),
                stamp.c_str(), score, kRecordingExtension);
  return text;
}

std::vector<std::string> RecordingsToRemove(const std::vector<std::string>& fileNames, const std::string& justWritten,
                                            const std::optional<std::vector<int32_t>>& tableScores,
                                            size_t keepLatest) {
  struct Recording {
    std::string fileName;
    RecordingName name;
  };
  std::vector<Recording> recordings;
  for (const std::string& fileName : fileNames) {
    const RecordingName name = ParseRecordingName(fileName);
    if (name.kind == RecordingName::kGame || name.kind == RecordingName::kHighscore) recordings.push_back({fileName, name});
  }
  // Newest first: by number, and among an earlier version's names by the time in them.
  std::sort(recordings.begin(), recordings.end(), [](const Recording& a, const Recording& b) {
    if (a.name.number != b.name.number) return a.name.number > b.name.number;
    // This skips "game-" (5 characters) or "highscore-rowNN-" (16), so names with equal numbers
    // compare from their time onward, the greater text first.
    const auto time = [](const std::string& f) { return f.substr(f[0] == 'g' ? 5 : 16); };
    return time(a.fileName) > time(b.fileName);
  });
  // Rows still in the table, by score: of the table games with one score, the newest as many
  // as the table has rows of that score stay (the table's order among equal scores is not kept).
  std::map<int32_t, size_t> rowsLeft;
  if (tableScores) {
    // Example: table scores {500, 500, 300} give 500→2 and 300→1. The two newest 500 recordings
    // keep their rows, and an older third one is removed unless something else keeps it.
    for (int32_t score : *tableScores) ++rowsLeft[score];
  }
  std::vector<std::string> remove;
  for (size_t i = 0; i < recordings.size(); ++i) {
    const Recording& r = recordings[i];
    // keepLatest counts games and table games together, by position in the newest-first order.
    bool keep = i < keepLatest || r.fileName == justWritten;
    if (r.name.kind == RecordingName::kHighscore) {
      if (!tableScores) {
        keep = true;
      } else if (rowsLeft[r.name.score] > 0) {
        --rowsLeft[r.name.score];
        keep = true;
      }
    }
    if (!keep) remove.push_back(r.fileName);
  }
  return remove;
}
