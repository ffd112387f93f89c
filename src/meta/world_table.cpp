/*
 * Keeps the world table page in one static state. The copy on disk is read once, on first use.
 * RefreshWorldTable then starts a request, and PollWorldTable, called each frame, collects answers
 * without blocking. A refresh first fetches the top ten, then asks for the rank of each of the
 * newest upload ids, one request at a time. Only when that queue empties are the page and the disk
 * copy updated; a failure marks the page offline and keeps the old rows.
 */
#include "meta/world_table.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <ctime>
#include <deque>

#include "base/files/player_file.h"
#include "platform/platform.h"
#include "shell/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAskEvery = std::chrono::minutes(1);
constexpr size_t kMaxCopyBytes = 1 << 20;
constexpr size_t kMaxUploadsFileBytes = 256 * 1024;
// Only the newest uploads are asked for their rank: a player's best is among them, or was
// pushed down by others anyway.
constexpr size_t kRanksAsked = 20;
constexpr uint32_t kTimeoutMs = 15000;
constexpr const char* kCopyMark = "VXWT 1";

struct WorldTableState {
  bool loaded = false;
  WorldTablePage page;
  bool everAsked = false;
  Clock::time_point lastAsked{};
  // Handle of the one request in flight, 0 when none; a new request is only started when it is 0.
  int request = 0;
  std::string tableAnswer;          // the new table, while the ranks are asked
  std::deque<std::string> ranksToAsk;
  int bestRank = 0;
};

WorldTableState& State() {
  static WorldTableState state;
  return state;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

// A copy on disk, whole and of our format, or nothing (a damaged one reads as none).
void LoadCopy(WorldTablePage& page) {
  std::string bytes;
  if (!ReadWholeFile(kWorldTableCopy, &bytes, kMaxCopyBytes)) return;
  const size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string::npos) return;
  const std::string head = bytes.substr(0, lineEnd);
  const size_t first = head.find('\t');
  // The header needs two tabs (mark, date, own rank); with fewer, the copy reads as none.
  const size_t second = first == std::string::npos ? first : head.find('\t', first + 1);
  if (second == std::string::npos || head.substr(0, first) != kCopyMark) return;
  const std::optional<WorldTable> table = WorldTableOf(bytes.substr(lineEnd + 1));
  if (!table) return;
  page.haveCopy = true;
  page.rows = table->rows;
  // The date is cut to 20 characters; atoi reads the rank after the second tab, and a negative
  // value is clamped to 0.
  page.date = head.substr(first + 1, std::min<size_t>(second - first - 1, 20));
  page.ownRank = std::atoi(head.c_str() + second + 1);
  if (page.ownRank < 0) page.ownRank = 0;
}

void Loaded() {
  WorldTableState& s = State();
  if (s.loaded) return;
  s.loaded = true;
  LoadCopy(s.page);
}

bool Ask(const std::string& path) {
  WorldTableState& s = State();
  const std::optional<std::string> url = WorldServerUrl(path);
  if (!url) return false;
  platform::HttpRequest request;
  request.url = *url;
  request.timeoutMs = kTimeoutMs;
  s.request = platform::StartHttpRequest(request);
  return s.request != 0;
}

void AskNextRank() {
  WorldTableState& s = State();
  while (!s.ranksToAsk.empty()) {
    const std::string id = s.ranksToAsk.front();
    s.ranksToAsk.pop_front();
    // An id whose request cannot start is skipped for the next one; only a started request returns
    // here, leaving its answer to PollWorldTable.
    if (Ask("/api/v1/recordings/" + id)) return;
  }
  // Every rank asked: the new copy is whole.
  WorldTablePage& page = s.page;
  // tableAnswer was accepted by WorldTableOf before it was stored, so it parses here again.
  const std::optional<WorldTable> table = WorldTableOf(s.tableAnswer);
  page.haveCopy = true;
  page.rows = table->rows;
  // An earlier own rank stays when no upload came back accepted in this round.
  if (s.bestRank > 0) page.ownRank = s.bestRank;
  page.date = Today();
  page.asking = false;
  page.offline = false;
  // The header line is followed by the raw server answer, so LoadCopy reads it back with the same
  // WorldTableOf.
  ReplaceWholeFile(kWorldTableCopy, std::string(kCopyMark) + "\t" + page.date + "\t" + std::to_string(page.ownRank) +
                                        "\n" + s.tableAnswer);
}

void Failed() {
  WorldTableState& s = State();
  s.page.asking = false;
  s.page.offline = true;
  s.ranksToAsk.clear();
}

}  // namespace

const WorldTablePage& WorldTableNow() {
  Loaded();
  return State().page;
}

// Departure: the world table's page asks the server, at most once a minute.
void RefreshWorldTable() {
  Loaded();
  WorldTableState& s = State();
  if (s.request != 0 || GameSettings().WorldTableOn == 0) return;
  // The time is taken before Ask, so a request that could not start still waits a full minute for
  // the next try.
  if (s.everAsked && Clock::now() - s.lastAsked < kAskEvery) return;
  s.everAsked = true;
  s.lastAsked = Clock::now();
  if (!Ask("/api/v1/table?limit=10&offset=0")) return;
  s.page.asking = true;
}

void PollWorldTable() {
  WorldTableState& s = State();
  if (s.request == 0) return;
  const platform::HttpAnswer answer = platform::PollHttpRequest(s.request);
  if (!answer.done) return;
  s.request = 0;
  if (s.page.asking && s.tableAnswer.empty()) {
    // The table itself.
    if (answer.status != 200 || !WorldTableOf(answer.body)) {
      Failed();
      return;
    }
    s.tableAnswer = answer.body;
    s.bestRank = 0;
    const std::vector<std::string> ids = UploadedIds();
    // Only the last kRanksAsked ids are queued: with 25 ids, the 6th through the 25th.
    s.ranksToAsk.assign(ids.size() > kRanksAsked ? ids.end() - kRanksAsked : ids.begin(), ids.end());
  } else if (answer.status == 200) {
    const int rank = AcceptedRankOf(answer.body);
    // The smallest accepted rank is kept, rank 1 being best; rank answers that are not 200 are
    // skipped.
    if (rank > 0 && (s.bestRank == 0 || rank < s.bestRank)) s.bestRank = rank;
  }
  AskNextRank();
  // Once AskNextRank has finished the page, the stored table is dropped, so the next answer is
  // again read as a table.
  if (!s.page.asking) s.tableAnswer.clear();
}

std::vector<std::string> UploadedIds() {
  std::string text;
  std::vector<std::string> ids;
  if (!ReadWholeFile(kUploadsFile, &text, kMaxUploadsFileBytes)) return ids;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string id = line.substr(0, line.find('\t'));
    // It goes into an address: an id as the server gives them, or nothing.
    if (!id.empty() && id.size() <= 128 &&
        std::all_of(id.begin(), id.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        })) {
      ids.push_back(id);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return ids;
}
