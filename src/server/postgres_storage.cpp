/*
 * Implements Storage on PostgreSQL through libpq. Each method takes a pooled connection and runs
 * statements that Run prepares once per connection. Results are read as text, except the recording
 * bytes, which travel in binary both ways. Pending rows move through a lease: ClaimPending marks
 * the oldest claimable row with an owner token and an expiry. FinishVerification then, in one
 * transaction that locks that row, checks the token, gathers chain facts for decide, and either
 * releases the row for a retry or writes the verdict.
 */
#include "server/postgres_storage.h"

#include <libpq-fe.h>

#include <cstdio>
#include <set>
#include <vector>

#include "server/connection_pool.h"
#include "server/server_time.h"

namespace {

// The server's clock in whole milliseconds since the epoch. clock_timestamp reads the time when it
// is evaluated, not when the transaction started.
#define VARNEX_NOW_MS "(floor(extract(epoch from clock_timestamp()) * 1000))::bigint"

// The transaction-scoped advisory lock makes servers that start together create the schema one
// after another, and IF NOT EXISTS lets it run on every start. Each partial index serves one query
// below: recordings_table the ordered table and rank, recordings_pending the claim by seq,
// recordings_parts the part lookup by left_save, and recordings_successors the predecessor check.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7206251);
CREATE TABLE IF NOT EXISTS recordings (
  id text PRIMARY KEY,
  seq bigserial NOT NULL UNIQUE,
  bytes bytea NOT NULL,
  size bigint NOT NULL,
  uploaded_at bigint NOT NULL,
  status text NOT NULL DEFAULT 'pending',
  reason text NOT NULL DEFAULT '',
  name text,
  score bigint,
  play_time_ms bigint,
  finished_at bigint,
  hidden boolean NOT NULL DEFAULT false,
  left_save text,
  resumed_save text,
  predecessor text,
  lease_until bigint,
  lease_owner text,
  attempts integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS recordings_table ON recordings (score DESC, finished_at, id)
  WHERE status = 'accepted' AND NOT hidden;
CREATE INDEX IF NOT EXISTS recordings_pending ON recordings (seq) WHERE status = 'pending';
CREATE INDEX IF NOT EXISTS recordings_parts ON recordings (left_save) WHERE status = 'part';
CREATE INDEX IF NOT EXISTS recordings_successors ON recordings (predecessor) WHERE predecessor IS NOT NULL;
)sql";

// The pool hands a connection to one thread at a time, so prepared needs no lock. It is keyed by
// the SQL constant's address.
struct Connection {
  PGconn* conn = nullptr;
  std::set<const char*> prepared;   // statement SQL constants prepared on this connection

  ~Connection() { PQfinish(conn); }
};

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A parameter: text, or raw bytes (binary), or null.
struct Param {
  std::string value;
  bool binary = false;
  bool null = false;
};
Param Text(std::string value) { return Param{std::move(value), false, false}; }
Param Number(int64_t value) { return Param{std::to_string(value), false, false}; }
// An empty string is sent as SQL NULL, so a name or save digest of "" is stored as NULL, not as
// ''.
Param TextOrNull(const std::string& value) { return Param{value, false, value.empty()}; }

// A null result, as from a lost connection, counts as failure just like an error status.
bool Ok(const Result& result) {
  if (!result) return false;
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Runs a statement prepared once per connection (named after its SQL's address). resultBinary:
// raw column bytes (for the recording's bytes).
Result Run(Connection& connection, const char* sql, const std::vector<Param>& params, bool resultBinary = false) {
  // The statement's name is "s" followed by the constant's address. The first use prepares it and
  // lets the server infer the parameter types. A failed prepare is not recorded, so the next call
  // tries again.
  char name[32];
  std::snprintf(name, sizeof name, "s%p", static_cast<const void*>(sql));
  if (!connection.prepared.count(sql)) {
    Result prepared(PQprepare(connection.conn, name, sql, static_cast<int>(params.size()), nullptr));
    if (!Ok(prepared)) {
      std::fprintf(stderr, "varnex-server: PostgreSQL: %s", PQerrorMessage(connection.conn));
      return prepared;
    }
    connection.prepared.insert(sql);
  }
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const Param& param : params) {
    // A null parameter is a null pointer. Lengths matter only for binary parameters; text ones are
    // read up to the terminating zero that std::string's data() provides.
    values.push_back(param.null ? nullptr : param.value.data());
    lengths.push_back(static_cast<int>(param.value.size()));
    formats.push_back(param.binary ? 1 : 0);
  }
  // resultBinary asks for every column in binary, which gives the bytea column as raw bytes
  // instead of its text form.
  Result result(PQexecPrepared(connection.conn, name, static_cast<int>(params.size()), values.data(), lengths.data(),
                               formats.data(), resultBinary ? 1 : 0));
  if (!Ok(result)) std::fprintf(stderr, "varnex-server: PostgreSQL: %s", PQerrorMessage(connection.conn));
  return result;
}

// Unlike a prepared statement, PQexec may hold several statements, which is how kSchema runs in
// one call.
bool Execute(Connection& connection, const char* sql) {
  Result result(PQexec(connection.conn, sql));
  if (Ok(result)) return true;
  std::fprintf(stderr, "varnex-server: PostgreSQL: %s", PQerrorMessage(connection.conn));
  return false;
}

// Rolls back in its destructor unless Commit was called, so each early return below undoes the
// open transaction. ok() is false when BEGIN failed. Commit clears open_ first, so a failed COMMIT
// is not followed by a ROLLBACK.
class Transaction {
 public:
  explicit Transaction(Connection& connection, const char* begin = "BEGIN") : connection_(connection) {
    open_ = Execute(connection_, begin);
  }
  ~Transaction() {
    if (open_) Execute(connection_, "ROLLBACK");
  }
  bool ok() const { return open_; }
  bool Commit() {
    open_ = false;
    return Execute(connection_, "COMMIT");
  }

 private:
  Connection& connection_;
  bool open_ = false;
};

// Uses the stored length, so binary values that contain zero bytes come out whole.
std::string Value(const Result& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
}
// Parses the text form. A NULL reads as empty text, which std::stoll rejects by throwing, so
// callers test IsNull first where a column can be NULL.
int64_t IntValue(const Result& result, int row, int column) {
  return std::stoll(std::string(PQgetvalue(result.get(), row, column)));
}
bool IsNull(const Result& result, int row, int column) { return PQgetisnull(result.get(), row, column) != 0; }

// With error given, the message goes there; the pool passes nullptr, so its reconnects log to
// standard error. On failure, the Connection's destructor closes the handle. A warning threshold
// keeps notices, such as those from IF NOT EXISTS, out of the log.
std::unique_ptr<Connection> OpenConnection(const std::string& url, std::string* error) {
  auto connection = std::make_unique<Connection>();
  connection->conn = PQconnectdb(url.c_str());
  if (PQstatus(connection->conn) != CONNECTION_OK) {
    if (error) *error = PQerrorMessage(connection->conn);
    else std::fprintf(stderr, "varnex-server: PostgreSQL: %s", PQerrorMessage(connection->conn));
    return nullptr;
  }
  Execute(*connection, "SET client_min_messages = warning");
  return connection;
}

constexpr const char* kFind =
    "SELECT status, reason, name, score, play_time_ms, uploaded_at, finished_at, hidden, predecessor "
    "FROM recordings WHERE id = $1";
// Counts visible accepted rows that come ahead in kTable's order: higher score, then earlier
// finished_at, then smaller id. FindRecording adds one, so two rows ahead give rank 3.
constexpr const char* kRank =
    "SELECT COUNT(*) FROM recordings WHERE status = 'accepted' AND NOT hidden AND (score > $1 OR "
    "(score = $1 AND (finished_at < $2 OR (finished_at = $2 AND id < $3))))";
constexpr const char* kBytes = "SELECT bytes FROM recordings WHERE id = $1";
// A duplicate id inserts nothing and the affected-row count is 0, which AddRecording reports as
// Existed.
constexpr const char* kInsert =
    "INSERT INTO recordings (id, bytes, size, uploaded_at) VALUES ($1, $2, $3, " VARNEX_NOW_MS
    ") ON CONFLICT (id) DO NOTHING";
constexpr const char* kTable =
    "SELECT id, name, score, play_time_ms, finished_at FROM recordings WHERE status = 'accepted' AND NOT hidden "
    "ORDER BY score DESC, finished_at, id LIMIT $1 OFFSET $2";
constexpr const char* kCount = "SELECT COUNT(*) FROM recordings WHERE status = 'accepted' AND NOT hidden";
// Takes the pending row with the smallest seq whose lease is missing or expired. SKIP LOCKED lets
// concurrent claimers pass over a row another is claiming instead of waiting for it. The lease
// ends leaseMs from now, and attempts grows by one for each claim. No row returned means nothing
// can be claimed.
constexpr const char* kClaim =
    "UPDATE recordings SET lease_until = " VARNEX_NOW_MS " + $1, lease_owner = $2, attempts = attempts + 1 "
    "WHERE id = (SELECT id FROM recordings WHERE status = 'pending' AND "
    "(lease_until IS NULL OR lease_until < " VARNEX_NOW_MS ") ORDER BY seq "
    "LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, attempts";
// Returns the row only while it is still pending and this claim's token owns it. FOR UPDATE holds
// the row until the transaction ends.
constexpr const char* kOwn =
    "SELECT seq FROM recordings WHERE id = $1 AND status = 'pending' AND lease_owner = $2 FOR UPDATE";
// Locks the part, so two plays that resume it take turns and the second sees the first.
constexpr const char* kPart =
    "SELECT id, play_time_ms FROM recordings WHERE status = 'part' AND left_save = $1 AND seq < $2 "
    "ORDER BY seq LIMIT 1 FOR UPDATE";
// True when an accepted or part recording already names this part as its predecessor.
constexpr const char* kContinued =
    "SELECT EXISTS (SELECT 1 FROM recordings WHERE predecessor = $1 AND status IN ('accepted', 'part'))";
// True when any recording with a smaller seq still waits for verification.
constexpr const char* kOlder =
    "SELECT EXISTS (SELECT 1 FROM recordings WHERE status = 'pending' AND seq < $1)";
// Makes the row claimable again after retryMs, drops the owner and takes back the claim's attempts
// increment, so a deferral does not count as an attempt.
constexpr const char* kRelease =
    "UPDATE recordings SET lease_until = " VARNEX_NOW_MS " + $2, lease_owner = NULL, attempts = attempts - 1 "
    "WHERE id = $1";
// Writes the verdict and ends the lease. Once the status is no longer pending, kClaim does not
// take the row again.
constexpr const char* kFinish =
    "UPDATE recordings SET status = $2, reason = $3, name = $4, score = $5, play_time_ms = $6, "
    "finished_at = " VARNEX_NOW_MS ", left_save = $7, resumed_save = $8, predecessor = $9, "
    "lease_until = NULL, lease_owner = NULL WHERE id = $1";
constexpr const char* kHide = "UPDATE recordings SET hidden = true WHERE id = $1";
constexpr const char* kProbe = "SELECT 1";

// url_ is declared before pool_, so it is built before the pool whose open function reads it. The
// usable check makes the pool reopen a connection whose status is no longer CONNECTION_OK.
class PostgresStorage final : public Storage {
 public:
  explicit PostgresStorage(std::string url)
      : url_(std::move(url)),
        pool_([this] { return OpenConnection(url_, nullptr); },
              [](const Connection& connection) { return PQstatus(connection.conn) == CONNECTION_OK; }) {}

  // The schema runs inside a transaction so that kSchema's advisory lock is held until the commit.
  bool CreateSchema(std::string* error) {
    auto connection = pool_.Take();
    if (!connection) {
      *error = "cannot connect";
      return false;
    }
    Transaction create(*connection);
    if (!create.ok() || !Execute(*connection, kSchema) || !create.Commit()) {
      *error = PQerrorMessage(connection->conn);
      return false;
    }
    return true;
  }

  AddResult AddRecording(const std::string& id, const std::string& bytes) override {
    auto connection = Take();
    if (!connection) return AddResult::Error;
    // The bytes go as a binary parameter, with their count as size.
    Result result = Run(*connection, kInsert, {Text(id), Param{bytes, true, false}, Number(bytes.size())});
    if (!Ok(result)) return AddResult::Error;
    return std::string(PQcmdTuples(result.get())) == "1" ? AddResult::Added : AddResult::Existed;
  }

  bool FindRecording(const std::string& id, std::optional<RecordingInfo>* info) override {
    auto connection = Take();
    if (!connection) return false;
    Transaction read(*connection);
    Result row = Run(*connection, kFind, {Text(id)});
    if (!read.ok() || !Ok(row)) return false;
    if (PQntuples(row.get()) == 0) {
      info->reset();
      return true;
    }
    RecordingInfo found;
    found.id = id;
    // Columns follow kFind's order. A row counts as played when its score is not NULL, and a NULL
    // name reads as "". An unknown status text fails the call.
    if (!StatusFromName(Value(row, 0, 0), &found.status)) return false;
    found.reason = Value(row, 0, 1);
    found.played = !IsNull(row, 0, 3);
    found.name = Value(row, 0, 2);
    if (found.played) {
      found.score = IntValue(row, 0, 3);
      found.playTimeMs = IntValue(row, 0, 4);
    }
    found.uploadedAtMs = IntValue(row, 0, 5);
    if (!IsNull(row, 0, 6)) found.finishedAtMs = IntValue(row, 0, 6);
    // PostgreSQL sends booleans as the text "t" or "f".
    found.hidden = Value(row, 0, 7) == "t";
    found.predecessor = Value(row, 0, 8);
    // The rank is computed only for a visible accepted row with a finish time, inside the same
    // transaction as the row read.
    if (found.status == RecordingStatus::Accepted && !found.hidden && found.finishedAtMs) {
      Result ahead = Run(*connection, kRank, {Number(found.score), Number(*found.finishedAtMs), Text(id)});
      if (!Ok(ahead)) return false;
      found.rank = IntValue(ahead, 0, 0) + 1;
    }
    read.Commit();
    *info = std::move(found);
    return true;
  }

  bool RecordingBytes(const std::string& id, std::optional<std::string>* bytes) override {
    auto connection = Take();
    if (!connection) return false;
    Result result = Run(*connection, kBytes, {Text(id)}, true);
    if (!Ok(result)) return false;
    if (PQntuples(result.get()) == 0) {
      bytes->reset();
    } else {
      *bytes = Value(result, 0, 0);
    }
    return true;
  }

  bool ReadTable(int64_t limit, int64_t offset, TablePage* page) override {
    auto connection = Take();
    if (!connection) return false;
    // One snapshot for the rows and their count.
    Transaction read(*connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    if (!read.ok()) return false;
    Result rows = Run(*connection, kTable, {Number(limit), Number(offset)});
    if (!Ok(rows)) return false;
    Result count = Run(*connection, kCount, {});
    if (!Ok(count)) return false;
    read.Commit();
    TablePage found;
    for (int i = 0; i < PQntuples(rows.get()); ++i) {
      TableRow row;
      // Ranks count on from the page's offset: with offset 20, the first row has rank 21.
      row.rank = offset + i + 1;
      row.id = Value(rows, i, 0);
      row.name = Value(rows, i, 1);
      row.score = IntValue(rows, i, 2);
      row.playTimeMs = IntValue(rows, i, 3);
      row.finishedAtMs = IntValue(rows, i, 4);
      found.rows.push_back(std::move(row));
    }
    // The total counts all visible accepted rows in the same snapshot as the page rows, not just
    // this page.
    found.total = IntValue(count, 0, 0);
    *page = std::move(found);
    return true;
  }

  bool ClaimPending(int64_t leaseMs, std::optional<Claim>* claim) override {
    auto connection = Take();
    if (!connection) return false;
    Claim taken;
    // Each claim gets a new owner token, which FinishVerification compares to prove the lease is
    // still this claim's.
    taken.owner = NewLeaseToken();
    Result result = Run(*connection, kClaim, {Number(leaseMs), Text(taken.owner)});
    if (!Ok(result)) return false;
    if (PQntuples(result.get()) == 0) {
      claim->reset();
      return true;
    }
    taken.id = Value(result, 0, 0);
    taken.attempts = static_cast<int>(IntValue(result, 0, 1));
    // The bytes never change once stored: read them outside the claim.
    Result bytes = Run(*connection, kBytes, {Text(taken.id)}, true);
    // The claim has already committed, so if this read fails the row stays leased until
    // lease_until passes, and then kClaim can take it again.
    if (!Ok(bytes) || PQntuples(bytes.get()) != 1) return false;
    taken.bytes = Value(bytes, 0, 0);
    *claim = std::move(taken);
    return true;
  }

  FinishResult FinishVerification(const Claim& claim, const std::string& leftSave, const std::string& resumedSave,
                                  const DecideVerdict& decide, int64_t retryMs) override {
    auto connection = Take();
    if (!connection) return FinishResult::Error;
    Transaction write(*connection);
    if (!write.ok()) return FinishResult::Error;
    // Locking the row first orders this finish against others on the same row. No row means the
    // row is no longer pending or another claim now owns it.
    Result own = Run(*connection, kOwn, {Text(claim.id), Text(claim.owner)});
    if (!Ok(own)) return FinishResult::Error;
    if (PQntuples(own.get()) == 0) return FinishResult::LeaseLost;
    const int64_t seq = IntValue(own, 0, 0);
    ChainContext chain;
    // Chain facts are gathered only for a play that resumed a saved game; otherwise decide gets an
    // empty ChainContext.
    if (!resumedSave.empty()) {
      Result part = Run(*connection, kPart, {Text(resumedSave), Number(seq)});
      if (!Ok(part)) return FinishResult::Error;
      if (PQntuples(part.get()) == 1) {
        chain.part = ChainLink{Value(part, 0, 0), IntValue(part, 0, 1), false};
        // A statement of its own: it sees what a play that held the part's lock committed.
        Result continued = Run(*connection, kContinued, {Text(chain.part->id)});
        if (!Ok(continued)) return FinishResult::Error;
        chain.part->continued = Value(continued, 0, 0) == "t";
      }
      Result older = Run(*connection, kOlder, {Number(seq)});
      if (!Ok(older)) return FinishResult::Error;
      chain.olderUnverified = Value(older, 0, 0) == "t";
    }
    // decide runs while the row's lock is held, so the verdict is written against the facts just
    // read.
    const Verdict verdict = decide(chain);
    // A Pending verdict defers: the row is released for another try, and the result is Deferred.
    if (verdict.status == RecordingStatus::Pending) {
      Result release = Run(*connection, kRelease, {Text(claim.id), Number(retryMs)});
      if (!Ok(release)) return FinishResult::Error;
      return write.Commit() ? FinishResult::Deferred : FinishResult::Error;
    }
    // When played is false, name, score and play time are stored as NULL, which FindRecording
    // reads as not played.
    const Param none{"", false, true};
    Result update = Run(*connection, kFinish,
                        {Text(claim.id), Text(StatusName(verdict.status)), Text(verdict.reason),
                         verdict.played ? TextOrNull(verdict.name) : none,
                         verdict.played ? Number(verdict.score) : none,
                         verdict.played ? Number(verdict.playTimeMs) : none, TextOrNull(leftSave),
                         TextOrNull(resumedSave), TextOrNull(verdict.predecessor)});
    if (!Ok(update)) return FinishResult::Error;
    if (!write.Commit()) return FinishResult::Error;
    // Only an accepted game comes onto the table.
    if (verdict.status == RecordingStatus::Accepted) NoteTableWrite();
    return FinishResult::Written;
  }

  bool Hide(const std::string& id, bool* found) override {
    auto connection = Take();
    if (!connection) return false;
    Result result = Run(*connection, kHide, {Text(id)});
    if (!Ok(result)) return false;
    *found = std::string(PQcmdTuples(result.get())) == "1";
    // The table is marked as written even when no row matched.
    NoteTableWrite();
    return true;
  }

  // Taking a connection reopens a broken one, so the probe shows whether the database can be
  // reached now.
  bool Healthy() override {
    auto connection = Take();
    if (!connection) return false;
    Result result = Run(*connection, kProbe, {});
    return Ok(result);
  }

 private:
  ConnectionPool<Connection>::Lease Take() { return pool_.Take(); }

  std::string url_;
  ConnectionPool<Connection> pool_;
};

}  // namespace

// This first connection only tests the URL so that libpq's message can be reported; it is closed
// at once, and the pool opens its own. The open then fails if the schema cannot be created.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, std::string* error) {
  std::string opened;
  if (!OpenConnection(url, &opened)) {
    *error = "cannot connect to the database: " + opened;
    return nullptr;
  }
  auto storage = std::make_unique<PostgresStorage>(url);
  if (!storage->CreateSchema(error)) return nullptr;
  return storage;
}
