#pragma once
// The table's pages as read a moment ago. Reads outnumber verdicts by thousands, and a page
// that is at most maxAge old shows what a player can tell from a fresh one; so most reads never
// reach the database. A verdict or a hidden row written through this process's storage makes
// every kept page stale at once; one written elsewhere (another front end, a worker process,
// `varnex-server hide`) shows after maxAge at the latest.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "server/storage.h"

class TableCache {
 public:
  TableCache(Storage& storage, std::chrono::milliseconds maxAge) : storage_(storage), maxAge_(maxAge) {}
  // As Storage::ReadTable.
  bool Read(int64_t limit, int64_t offset, TablePage* page);

 private:
  struct Kept {
    std::chrono::steady_clock::time_point readAt;
    uint64_t writes = 0;
    TablePage page;
  };
  Storage& storage_;
  std::chrono::milliseconds maxAge_;
  std::mutex lock_;
  std::map<std::pair<int64_t, int64_t>, Kept> kept_;
};
