#pragma once
// How many uploads one address may make: a bucket of `perHour` that refills evenly over the
// hour. Addresses live in memory only, for this and nothing else; a full bucket is forgotten.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
 public:
  explicit RateLimit(int perHour) : perHour_(perHour) {}

  // Whether the address may upload at nowMs; counts the upload when it may.
  bool Allow(const std::string& address, int64_t nowMs);

 private:
  struct Bucket {
    double tokens = 0;
    int64_t atMs = 0;
  };
  double Refilled(const Bucket& bucket, int64_t nowMs) const;

  int perHour_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  int64_t lastSweepMs_ = 0;
};
