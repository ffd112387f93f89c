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

namespace httplib {
class Server;
}

struct ApiContext {
  Storage& storage;
  RateLimit& uploads;
  std::function<void()> uploaded;   // a new recording waits for its play
};

inline constexpr int64_t kDefaultTableLimit = 10;
inline constexpr int64_t kMaxTableLimit = 100;

void AddApiRoutes(httplib::Server& server, const ApiContext& context);

// A query number: digits only (at most 9); false for anything else.
bool ParseCount(const std::string& text, int64_t* value);
