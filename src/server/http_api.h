#pragma once
// The table's HTTP interface on a cpp-httplib server:
//
//   POST /api/v1/recordings            a .vxr as the body -> 202 {"id", "status"}
//   GET  /api/v1/recordings/{id}       its status, and its row once verified
//   GET  /api/v1/recordings/{id}/file  the recording itself
//   GET  /api/v1/table?limit&offset    the rows, best first, and how many there are
//   GET  /                             the table as a page;  GET /healthz: "ok"
//
// Answers are JSON ({"error": "..."} for a refusal); bad input gets a 4xx and changes nothing.
#include <functional>
#include <string>

#include "server/rate_limit.h"
#include "server/storage.h"
#include "server/table_cache.h"

namespace httplib {
class Server;
}

struct ApiContext {
  Storage& storage;
  TableCache& table;
  RateLimit& uploads;
  std::function<void()> uploaded;   // a new recording waits for its play
  bool behindProxy = false;         // the client's address is the last in X-Forwarded-For
};

inline constexpr int64_t kDefaultTableLimit = 10;
inline constexpr int64_t kMaxTableLimit = 100;

void AddApiRoutes(httplib::Server& server, const ApiContext& context);

// The address an upload is counted against: the connection's, or behind a proxy the one the
// proxy appended last to X-Forwarded-For (entries before it are the client's to invent).
std::string ClientAddress(const std::string& remoteAddress, const std::string& forwardedFor, bool behindProxy);

// A query number: digits only (at most 9); false for anything else.
bool ParseCount(const std::string& text, int64_t* value);
