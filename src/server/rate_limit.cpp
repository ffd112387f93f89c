/*
 * Token buckets per address: Allow refills a bucket from its last touch, capped at perHour_, then
 * spends one token, all under one mutex.
 */
#include "server/rate_limit.h"

#include <algorithm>

namespace {
constexpr int64_t kHourMs = 3600 * 1000;
constexpr int64_t kSweepEveryMs = 60 * 1000;
}  // namespace

// Example, perHour_ 60: 30 minutes after a bucket held 10 tokens it holds min(60, 10 +
// 1800000*60/3600000) = 40; a time before atMs adds nothing.
double RateLimit::Refilled(const Bucket& bucket, int64_t nowMs) const {
  const double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - bucket.atMs));
  return std::min<double>(perHour_, bucket.tokens + elapsed * perHour_ / kHourMs);
}

bool RateLimit::Allow(const std::string& address, int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (nowMs - lastSweepMs_ >= kSweepEveryMs) {
    // Forget the addresses whose bucket is full again: they are as good as new.
    std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, nowMs) >= perHour_; });
    lastSweepMs_ = nowMs;
  }
  // A new address starts with a full bucket.
  auto [place, added] = buckets_.try_emplace(address, Bucket{static_cast<double>(perHour_), nowMs});
  Bucket& bucket = place->second;
  bucket.tokens = Refilled(bucket, nowMs);
  bucket.atMs = nowMs;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}
