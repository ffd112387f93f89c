#pragma once
// Where the world table keeps its recordings: one interface, two databases (SQLite embedded,
// PostgreSQL for several machines). Every call is safe from any thread; each answers false (or
// Error) when the database failed, so a caller can tell "not there" from "could not look".
//
// A recording is stored once, pending, before its upload is answered; workers claim pending
// recordings under a lease (a token and an end time), and only the claim's holder can write
// its verdict, once: a worker that dies mid-play leaves the recording to the next claim after
// the lease ran out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/table_rules.h"

struct RecordingInfo {
  std::string id;
  RecordingStatus status = RecordingStatus::Pending;
  std::string reason;
  bool played = false;   // name, score and play time hold the play's values
  std::string name;
  int64_t score = 0;
  int64_t playTimeMs = 0;
  int64_t uploadedAtMs = 0;
  std::optional<int64_t> finishedAtMs;
  bool hidden = false;
  std::string predecessor;
  std::optional<int64_t> rank;   // accepted and shown
};

struct TableRow {
  int64_t rank = 0;
  std::string id;
  std::string name;
  int64_t score = 0;
  int64_t playTimeMs = 0;
  int64_t finishedAtMs = 0;
};

struct TablePage {
  std::vector<TableRow> rows;
  int64_t total = 0;
};

struct Claim {
  std::string id;
  std::string bytes;
  std::string owner;   // the lease's token
  int attempts = 0;    // claims of this recording so far, this one included
};

enum class AddResult { Added, Existed, Error };
enum class FinishResult { Written, Deferred, LeaseLost, Error };

// Decides the verdict from the chain the storage found, inside the write's transaction.
using DecideVerdict = std::function<Verdict(const ChainContext& chain)>;

class Storage {
 public:
  virtual ~Storage() = default;

  virtual AddResult AddRecording(const std::string& id, const std::string& bytes) = 0;
  virtual bool FindRecording(const std::string& id, std::optional<RecordingInfo>* info) = 0;
  virtual bool RecordingBytes(const std::string& id, std::optional<std::string>* bytes) = 0;
  // Accepted, shown rows: best score first, ties by the earlier verification.
  virtual bool ReadTable(int64_t limit, int64_t offset, TablePage* page) = 0;

  // The oldest pending recording whose lease is free, leased to a fresh token for leaseMs.
  virtual bool ClaimPending(int64_t leaseMs, std::optional<Claim>* claim) = 0;
  // Writes the verdict decide() gives while the claim still holds the lease. A Pending verdict
  // (decide later) frees the claim for retryMs without counting it as an attempt.
  virtual FinishResult FinishVerification(const Claim& claim, const std::string& leftSave,
                                          const std::string& resumedSave, const DecideVerdict& decide,
                                          int64_t retryMs) = 0;

  // false with *found false: no such recording.
  virtual bool Hide(const std::string& id, bool* found) = 0;
  virtual bool Healthy() = 0;

  // How many writes that may change the table (verdicts, hidden rows) went through this object:
  // a copy of the table read before is still this process's latest while the count stands.
  uint64_t TableWrites() const { return tableWrites_.load(std::memory_order_acquire); }

 protected:
  void NoteTableWrite() { tableWrites_.fetch_add(1, std::memory_order_release); }

 private:
  std::atomic<uint64_t> tableWrites_{0};
};
