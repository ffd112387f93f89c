/*
 * Implements Storage on one SQLite file: each pooled connection caches its prepared statements,
 * and Statement and Transaction wrap them so resets and rollbacks happen on scope exit. Uploads
 * become rows keyed by id with an increasing seq; ClaimPending leases the oldest pending row to
 * one worker, and FinishVerification, while that lease still holds, writes the verdict or defers
 * it. The table and ranks come from accepted, unhidden rows ordered by score, then finish time,
 * then id. OpenSqliteStorage opens the file once to test it, then creates the schema.
 */
#include "server/sqlite_storage.h"

#include <sqlite3.h>

#include <cstdio>
#include <unordered_map>

#include "server/connection_pool.h"
#include "server/server_time.h"

namespace {

// Waits up to 10 s for another connection's lock before a statement fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 10000;

// recordings_table is a partial index matching ReadTable's filter and order; recordings_seq keeps
// seq unique, so two inserts computing the same MAX(seq)+1 cannot both land; recordings_pending
// serves ClaimPending's pick.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS recordings (
  id TEXT PRIMARY KEY,
  seq INTEGER NOT NULL,
  bytes BLOB NOT NULL,
  size INTEGER NOT NULL,
  uploaded_at INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  reason TEXT NOT NULL DEFAULT '',
  name TEXT,
  score INTEGER,
  play_time_ms INTEGER,
  finished_at INTEGER,
  hidden INTEGER NOT NULL DEFAULT 0,
  left_save TEXT,
  resumed_save TEXT,
  predecessor TEXT,
  lease_until INTEGER,
  lease_owner TEXT,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS recordings_table ON recordings (score DESC, finished_at, id)
  WHERE status = 'accepted' AND hidden = 0;
CREATE UNIQUE INDEX IF NOT EXISTS recordings_seq ON recordings (seq);
CREATE INDEX IF NOT EXISTS recordings_pending ON recordings (seq) WHERE status = 'pending';
CREATE INDEX IF NOT EXISTS recordings_parts ON recordings (left_save) WHERE status = 'part';
CREATE INDEX IF NOT EXISTS recordings_successors ON recordings (predecessor) WHERE predecessor IS NOT NULL;
)sql";

// Ahead of a row in the table's order (score, finished_at, id bound as 1, 2, 3).
constexpr const char* kAheadOf =
    "status = 'accepted' AND hidden = 0 AND (score > ?1 OR (score = ?1 AND (finished_at < ?2 OR "
    "(finished_at = ?2 AND id < ?3))))";

// One sqlite3 handle and its statement cache; the cache is keyed by the SQL pointer, not its text,
// so only strings with a fixed address (constants, or the static kRank) are found again.
struct Connection {
  sqlite3* db = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements;   // keyed by the SQL's constant

  ~Connection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }
};

// A prepared statement of the connection's cache, reset for the next use when this goes.
class Statement {
 public:
  // A cache miss prepares with SQLITE_PREPARE_PERSISTENT and stores it; a failed prepare logs and
  // leaves the Statement not ok, where binds do nothing and Step returns SQLITE_ERROR.
  Statement(Connection& connection, const char* sql) {
    auto found = connection.statements.find(sql);
    if (found != connection.statements.end()) {
      statement_ = found->second;
    } else if (sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) == SQLITE_OK) {
      connection.statements.emplace(sql, statement_);
    } else {
      std::fprintf(stderr, "varnex-server: SQLite: %s\n", sqlite3_errmsg(connection.db));
      statement_ = nullptr;
    }
  }
  // Reset and cleared bindings leave the cached statement ready for the next Statement using the
  // same SQL on this connection.
  ~Statement() {
    if (statement_) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string argument is fine.
    if (statement_) sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindBlob(int index, const std::string& bytes) {
    // SQLITE_STATIC does not copy: the bytes must stay alive until the statement has run, as bytes
    // does in AddRecording.
    if (statement_) sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  Statement& BindOrNull(int index, const std::string& text) {
    // An empty string is stored as NULL, so a missing name or save reads back as empty through
    // Text.
    if (text.empty()) {
      if (statement_) sqlite3_bind_null(statement_, index);
      return *this;
    }
    return Bind(index, text);
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }

  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  // Read through sqlite3_column_blob so text and blob columns alike come back as raw bytes; NULL
  // gives an empty string.
  std::string Text(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Runs one or more statements with sqlite3_exec, logging the error text and freeing it on failure.
bool Execute(Connection& connection, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(connection.db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "varnex-server: SQLite: %s\n", message ? message : "error");
  sqlite3_free(message);
  return false;
}

// Rolls back unless committed.
class Transaction {
 public:
  // open_ is true only when begin succeeded, so a failed BEGIN never issues ROLLBACK.
  Transaction(Connection& connection, const char* begin) : connection_(connection) {
    open_ = Execute(connection_, begin);
  }
  ~Transaction() {
    if (open_) Execute(connection_, "ROLLBACK");
  }
  bool ok() const { return open_; }
  // open_ is cleared before COMMIT, so the destructor does not roll back even when the commit
  // fails.
  bool Commit() {
    open_ = false;
    return Execute(connection_, "COMMIT");
  }

 private:
  Connection& connection_;
  bool open_ = false;
};

// SQLITE_OPEN_NOMUTEX drops SQLite's per-connection mutex, so a connection must be used by one
// thread at a time.
std::unique_ptr<Connection> OpenConnection(const std::string& path, std::string* error) {
  auto connection = std::make_unique<Connection>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = connection->db ? sqlite3_errmsg(connection->db) : "out of memory";
    return nullptr;
  }
  sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
  // WAL lets readers run beside a writer.
  if (!Execute(*connection, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;")) {
    if (error) *error = sqlite3_errmsg(connection->db);
    return nullptr;
  }
  return connection;
}

// NULL becomes nullopt rather than 0.
std::optional<int64_t> OptionalInt(const Statement& statement, int column) {
  if (statement.IsNull(column)) return std::nullopt;
  return statement.Int(column);
}

class SqliteStorage final : public Storage {
 public:
  // The pool's factory opens path_ without reporting an error, and its second callback returns
  // true for any connection.
  explicit SqliteStorage(std::string path)
      : path_(std::move(path)),
        pool_([this] { return OpenConnection(path_, nullptr); }, [](const Connection&) { return true; }) {}

  // Runs kSchema on one pooled connection; IF NOT EXISTS lets it run again on a file that already
  // has the tables.
  bool CreateSchema(std::string* error) {
    auto connection = pool_.Take();
    if (!connection) {
      *error = "cannot open " + path_;
      return false;
    }
    if (!Execute(*connection, kSchema)) {
      *error = sqlite3_errmsg(connection->db);
      return false;
    }
    return true;
  }

  AddResult AddRecording(const std::string& id, const std::string& bytes) override {
    auto connection = pool_.Take();
    if (!connection) return AddResult::Error;
    // seq is the largest so far plus one (1 for an empty table); on a duplicate id nothing is
    // inserted, and sqlite3_changes 0 then reports Existed.
    Statement insert(*connection,
                     "INSERT INTO recordings (id, seq, bytes, size, uploaded_at) VALUES "
                     "(?1, (SELECT IFNULL(MAX(seq), 0) + 1 FROM recordings), ?2, ?3, ?4) "
                     "ON CONFLICT (id) DO NOTHING");
    if (!insert.Bind(1, id).BindBlob(2, bytes).Bind(3, static_cast<int64_t>(bytes.size())).Bind(4, NowMs()).Run()) {
      return AddResult::Error;
    }
    return sqlite3_changes(connection->db) > 0 ? AddResult::Added : AddResult::Existed;
  }

  bool FindRecording(const std::string& id, std::optional<RecordingInfo>* info) override {
    auto connection = pool_.Take();
    if (!connection) return false;
    // One read transaction so the row and its rank come from the same snapshot.
    Transaction read(*connection, "BEGIN");
    if (!read.ok()) return false;
    Statement select(*connection,
                     "SELECT status, reason, name, score, play_time_ms, uploaded_at, finished_at, hidden, "
                     "predecessor FROM recordings WHERE id = ?1");
    select.Bind(1, id);
    const int step = select.Step();
    if (step == SQLITE_DONE) {
      info->reset();
      return true;
    }
    if (step != SQLITE_ROW) return false;
    RecordingInfo found;
    found.id = id;
    if (!StatusFromName(select.Text(0), &found.status)) return false;
    found.reason = select.Text(1);
    // played follows whether score is NULL; name, score and play time read as empty or 0 when
    // unset.
    found.played = !select.IsNull(3);
    found.name = select.Text(2);
    found.score = select.Int(3);
    found.playTimeMs = select.Int(4);
    found.uploadedAtMs = select.Int(5);
    found.finishedAtMs = OptionalInt(select, 6);
    found.hidden = select.Int(7) != 0;
    found.predecessor = select.Text(8);
    // Rank counts accepted, visible rows ahead: for score 90 finished at t, two rows scoring 95
    // plus one scoring 90 that finished before t give rank 4.
    if (found.status == RecordingStatus::Accepted && !found.hidden && found.finishedAtMs) {
      // Static so the SQL string keeps one address, which the statement cache keys on.
      static const std::string kRank = std::string("SELECT COUNT(*) FROM recordings WHERE ") + kAheadOf;
      Statement ahead(*connection, kRank.c_str());
      ahead.Bind(1, found.score).Bind(2, *found.finishedAtMs).Bind(3, id);
      if (ahead.Step() != SQLITE_ROW) return false;
      found.rank = ahead.Int(0) + 1;
    }
    *info = std::move(found);
    return true;
  }

  bool RecordingBytes(const std::string& id, std::optional<std::string>* bytes) override {
    auto connection = pool_.Take();
    if (!connection) return false;
    Statement select(*connection, "SELECT bytes FROM recordings WHERE id = ?1");
    select.Bind(1, id);
    const int step = select.Step();
    // A missing id gives an empty optional and true; only a failed step gives false.
    if (step == SQLITE_DONE) {
      bytes->reset();
      return true;
    }
    if (step != SQLITE_ROW) return false;
    *bytes = select.Text(0);
    return true;
  }

  bool ReadTable(int64_t limit, int64_t offset, TablePage* page) override {
    auto connection = pool_.Take();
    if (!connection) return false;
    // One snapshot for the rows and their count.
    Transaction read(*connection, "BEGIN");
    if (!read.ok()) return false;
    TablePage read_page;
    Statement rows(*connection,
                   "SELECT id, name, score, play_time_ms, finished_at FROM recordings "
                   "WHERE status = 'accepted' AND hidden = 0 ORDER BY score DESC, finished_at, id LIMIT ?1 OFFSET ?2");
    rows.Bind(1, limit).Bind(2, offset);
    int step;
    while ((step = rows.Step()) == SQLITE_ROW) {
      TableRow row;
      // Ranks follow from offset and position: offset 20 gives ranks 21, 22 and so on, in the
      // index's order.
      row.rank = offset + static_cast<int64_t>(read_page.rows.size()) + 1;
      row.id = rows.Text(0);
      row.name = rows.Text(1);
      row.score = rows.Int(2);
      row.playTimeMs = rows.Int(3);
      row.finishedAtMs = rows.Int(4);
      read_page.rows.push_back(std::move(row));
    }
    // Any end other than SQLITE_DONE is an error, even after some rows were read.
    if (step != SQLITE_DONE) return false;
    Statement count(*connection, "SELECT COUNT(*) FROM recordings WHERE status = 'accepted' AND hidden = 0");
    if (count.Step() != SQLITE_ROW) return false;
    read_page.total = count.Int(0);
    *page = std::move(read_page);
    return true;
  }

  bool ClaimPending(int64_t leaseMs, std::optional<Claim>* claim) override {
    auto connection = pool_.Take();
    if (!connection) return false;
    // IMMEDIATE: the write lock from the start, so the pick and the lease are one step.
    Transaction write(*connection, "BEGIN IMMEDIATE");
    if (!write.ok()) return false;
    const int64_t now = NowMs();
    Claim taken;
    // Each claim gets a fresh owner token, so a later finish by an earlier holder fails the owner
    // check in FinishVerification.
    taken.owner = NewLeaseToken();
    {
      // A row is free when pending and its lease is unset or has run out; among those the smallest
      // seq is taken.
      Statement update(*connection,
                       "UPDATE recordings SET lease_until = ?1 + ?2, lease_owner = ?3, attempts = attempts + 1 "
                       "WHERE id = (SELECT id FROM recordings WHERE status = 'pending' AND "
                       "(lease_until IS NULL OR lease_until < ?1) ORDER BY seq LIMIT 1) "
                       "RETURNING id, bytes, attempts");
      // lease_until = now + leaseMs, e.g. now 1,000,000 with leaseMs 60,000 gives 1,060,000;
      // attempts counts this claim too.
      update.Bind(1, now).Bind(2, leaseMs).Bind(3, taken.owner);
      const int step = update.Step();
      if (step == SQLITE_DONE) {
        claim->reset();
        // Nothing pending: commit the empty transaction and report no claim.
        return write.Commit();
      }
      if (step != SQLITE_ROW) return false;
      taken.id = update.Text(0);
      taken.bytes = update.Text(1);
      taken.attempts = static_cast<int>(update.Int(2));
      // Stepping to DONE completes the UPDATE with its RETURNING row before the commit.
      if (update.Step() != SQLITE_DONE) return false;
    }
    if (!write.Commit()) return false;
    *claim = std::move(taken);
    return true;
  }

  FinishResult FinishVerification(const Claim& claim, const std::string& leftSave, const std::string& resumedSave,
                                  const DecideVerdict& decide, int64_t retryMs) override {
    auto connection = pool_.Take();
    if (!connection) return FinishResult::Error;
    Transaction write(*connection, "BEGIN IMMEDIATE");
    if (!write.ok()) return FinishResult::Error;
    int64_t seq = 0;
    {
      // Re-checks under the write lock that the row is still pending and leased to this claim; if
      // another claim replaced the owner or the row was finished, the lease is lost.
      Statement own(*connection,
                    "SELECT seq FROM recordings WHERE id = ?1 AND status = 'pending' AND lease_owner = ?2");
      own.Bind(1, claim.id).Bind(2, claim.owner);
      const int step = own.Step();
      if (step == SQLITE_DONE) return FinishResult::LeaseLost;
      if (step != SQLITE_ROW) return FinishResult::Error;
      seq = own.Int(0);
    }
    ChainContext chain;
    // Chain lookups are made only for an upload that resumed a save.
    if (!resumedSave.empty() && !FindChain(*connection, seq, resumedSave, &chain)) {
      return FinishResult::Error;
    }
    // decide runs inside the write transaction, so the chain it sees cannot change before the
    // verdict is stored.
    const Verdict verdict = decide(chain);
    if (verdict.status == RecordingStatus::Pending) {
      // Deferring gives the lease back until now + retryMs and undoes this claim's attempts
      // increment, so the row is picked again after that delay.
      Statement release(*connection,
                        "UPDATE recordings SET lease_until = ?2, lease_owner = NULL, attempts = attempts - 1 "
                        "WHERE id = ?1");
      if (!release.Bind(1, claim.id).Bind(2, NowMs() + retryMs).Run()) return FinishResult::Error;
      return write.Commit() ? FinishResult::Deferred : FinishResult::Error;
    }
    Statement update(*connection,
                     "UPDATE recordings SET status = ?2, reason = ?3, name = ?4, score = ?5, play_time_ms = ?6, "
                     "finished_at = ?7, left_save = ?8, resumed_save = ?9, predecessor = ?10, "
                     "lease_until = NULL, lease_owner = NULL WHERE id = ?1");
    update.Bind(1, claim.id).Bind(2, std::string(StatusName(verdict.status))).Bind(3, verdict.reason);
    // For an unplayed verdict, name, score and play_time_ms stay unbound, and SQLite stores
    // unbound parameters as NULL.
    if (verdict.played) {
      update.BindOrNull(4, verdict.name).Bind(5, verdict.score).Bind(6, verdict.playTimeMs);
    }
    update.Bind(7, NowMs()).BindOrNull(8, leftSave).BindOrNull(9, resumedSave).BindOrNull(10, verdict.predecessor);
    if (!update.Run()) return FinishResult::Error;
    if (!write.Commit()) return FinishResult::Error;
    // Only an accepted game comes onto the table.
    if (verdict.status == RecordingStatus::Accepted) NoteTableWrite();
    return FinishResult::Written;
  }

  bool Hide(const std::string& id, bool* found) override {
    auto connection = pool_.Take();
    if (!connection) return false;
    // Hiding keeps the row and its bytes; found tells whether the id existed.
    Statement update(*connection, "UPDATE recordings SET hidden = 1 WHERE id = ?1");
    if (!update.Bind(1, id).Run()) return false;
    *found = sqlite3_changes(connection->db) > 0;
    NoteTableWrite();
    return true;
  }

  bool Healthy() override {
    auto connection = pool_.Take();
    if (!connection) return false;
    // WHERE 0 yields a count of 0 without reading rows, so a ROW result shows the connection and
    // the table answer.
    Statement probe(*connection, "SELECT COUNT(*) FROM recordings WHERE 0");
    return probe.Step() == SQLITE_ROW;
  }

 private:
  // The part stored before this upload whose left save it resumed, and whether an older upload
  // still waits for its play.
  static bool FindChain(Connection& connection, int64_t seq, const std::string& resumedSave, ChainContext* chain) {
    // The earliest part stored before this upload that left the save this one resumed; its third
    // column tells whether an accepted or part row already names it as predecessor.
    Statement part(connection,
                   "SELECT p.id, p.play_time_ms, EXISTS (SELECT 1 FROM recordings s WHERE s.predecessor = p.id "
                   "AND s.status IN ('accepted', 'part')) FROM recordings p WHERE p.status = 'part' AND "
                   "p.left_save = ?1 AND p.seq < ?2 ORDER BY p.seq LIMIT 1");
    part.Bind(1, resumedSave).Bind(2, seq);
    int step = part.Step();
    if (step == SQLITE_ROW) {
      chain->part = ChainLink{part.Text(0), part.Int(1), part.Int(2) != 0};
    } else if (step != SQLITE_DONE) {
      return false;
    }
    // olderUnverified: any pending row with a smaller seq.
    Statement older(connection,
                    "SELECT EXISTS (SELECT 1 FROM recordings WHERE status = 'pending' AND seq < ?1)");
    older.Bind(1, seq);
    if (older.Step() != SQLITE_ROW) return false;
    chain->olderUnverified = older.Int(0) != 0;
    return true;
  }

  std::string path_;
  ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, std::string* error) {
  std::string opened;
  // Opened here only for its error message; this connection is dropped, and the pool opens its
  // own.
  if (!OpenConnection(path, &opened)) {
    *error = "cannot open the database " + path + ": " + opened;
    return nullptr;
  }
  auto storage = std::make_unique<SqliteStorage>(path);
  if (!storage->CreateSchema(error)) return nullptr;
  return storage;
}
