#include "server/table_cache.h"

namespace {

// Pages asked for with odd limits and offsets must not fill memory.
constexpr size_t kMaxKeptPages = 256;

}  // namespace

bool TableCache::Read(int64_t limit, int64_t offset, TablePage* page) {
  const auto key = std::make_pair(limit, offset);
  const auto now = std::chrono::steady_clock::now();
  // Read before the database: a write that lands meanwhile makes this copy stale, never fresh.
  const uint64_t writes = storage_.TableWrites();
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = kept_.find(key);
    if (found != kept_.end() && found->second.writes == writes && now - found->second.readAt < maxAge_) {
      *page = found->second.page;
      return true;
    }
  }
  if (!storage_.ReadTable(limit, offset, page)) return false;
  if (maxAge_.count() <= 0) return true;
  std::lock_guard<std::mutex> hold(lock_);
  if (kept_.size() >= kMaxKeptPages) kept_.clear();
  kept_[key] = Kept{now, writes, *page};
  return true;
}
