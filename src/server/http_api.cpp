/*
 * Connects the table's HTTP routes to an httplib server. Each handler checks its input first (path
 * id, paging, body size, upload rate), then asks the storage or table cache named in ApiContext,
 * and answers through SendJson, so a refusal is a JSON object with one error field. A failed
 * storage call is a 503 and a missing recording a 404. The error and exception handlers give
 * httplib's own answers the same JSON shape, and a post-routing handler adds the CORS origin
 * header to API answers.
 */
#include "server/http_api.h"

#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/recording_id.h"
#include "server/server_time.h"
#include "server/table_page.h"
#include "server/verifier.h"

namespace {

using nlohmann::json;

void SendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // A name that is not valid UTF-8 is answered with replacement characters, never refused.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
  SendJson(res, status, {{"error", message}});
}

void SendUnavailable(httplib::Response& res) { SendError(res, 503, "the database is unavailable"); }

std::string TooLargeText() {
  return "the recording is too large: at most " + std::to_string(kMaxUploadBytes) + " bytes";
}

// Answers JSON null when the field has no value, so a client sees every key whether or not the
// recording was played.
json Nullable(bool present, const json& value) { return present ? value : json(nullptr); }

// The name shows only for a played and accepted recording, while score and play time need only a
// play, so a rejected play still shows its score. The rank key appears only when the storage found
// a rank.
json RecordingJson(const RecordingInfo& info) {
  const bool named = info.played && info.status == RecordingStatus::Accepted;
  json body = {{"id", info.id},
               {"status", StatusName(info.status)},
               {"reason", info.reason},
               {"name", Nullable(named, info.name)},
               {"score", Nullable(info.played, info.score)},
               {"playTimeMs", Nullable(info.played, info.playTimeMs)},
               {"finishedAt", Nullable(info.finishedAtMs.has_value(), IsoTime(info.finishedAtMs.value_or(0)))}};
  if (info.rank) body["rank"] = *info.rank;
  return body;
}

// limit and offset from the query; false (and a 400) for a bad number.
bool ReadPaging(const httplib::Request& req, httplib::Response& res, int64_t* limit, int64_t* offset) {
  *limit = kDefaultTableLimit;
  *offset = 0;
  // A missing key keeps its default (10 rows from 0). A key that is present but empty or not all
  // digits is refused. The limit is then clamped into 1..100: limit=500 reads 100, and limit=0
  // reads 1.
  if (req.has_param("limit") && !ParseCount(req.get_param_value("limit"), limit)) {
    SendError(res, 400, "limit must be a whole number");
    return false;
  }
  if (req.has_param("offset") && !ParseCount(req.get_param_value("offset"), offset)) {
    SendError(res, 400, "offset must be a whole number");
    return false;
  }
  *limit = std::clamp<int64_t>(*limit, 1, kMaxTableLimit);
  return true;
}

// The id of the path; false (and a 400) when it is no id.
bool ReadId(const httplib::Request& req, httplib::Response& res, std::string* id) {
  *id = req.matches[1].str();
  // Only ids that IsRecordingId accepts reach the storage.
  if (IsRecordingId(*id)) return true;
  SendError(res, 400, "a recording id is " + std::to_string(kRecordingIdLength) + " lower-case hex digits");
  return false;
}

// Empty and oversized bodies are refused before uploads.Allow is asked, and Allow is asked before
// the database is touched.
void Upload(const ApiContext& context, const httplib::Request& req, httplib::Response& res) {
  if (req.body.empty()) return SendError(res, 400, "the body must be a recording (.vxr)");
  if (req.body.size() > kMaxUploadBytes) return SendError(res, 413, TooLargeText());
  const std::string address =
      ClientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"), context.behindProxy);
  if (!context.uploads.Allow(address, NowMs())) {
    res.set_header("Retry-After", "60");
    return SendError(res, 429, "too many uploads from this address; try again later");
  }
  // The id comes from the body alone. Error fails the upload, Added means a new row, and any other
  // answer is taken as an id already stored.
  const std::string id = RecordingId(req.body);
  const AddResult added = context.storage.AddRecording(id, req.body);
  if (added == AddResult::Error) return SendUnavailable(res);
  std::string status = StatusName(RecordingStatus::Pending);
  // Only a new recording calls the uploaded callback, if one is set. A repeat instead reports the
  // stored row's present status, and a row that cannot be found right after the insert is answered
  // as unavailable. Both cases answer 202.
  if (added == AddResult::Added) {
    if (context.uploaded) context.uploaded();
  } else {
    std::optional<RecordingInfo> info;
    if (!context.storage.FindRecording(id, &info) || !info) return SendUnavailable(res);
    status = StatusName(info->status);
  }
  SendJson(res, 202, {{"id", id}, {"status", status}});
}

void Status(const ApiContext& context, const httplib::Request& req, httplib::Response& res) {
  std::string id;
  if (!ReadId(req, res, &id)) return;
  std::optional<RecordingInfo> info;
  if (!context.storage.FindRecording(id, &info)) return SendUnavailable(res);
  if (!info) return SendError(res, 404, "no recording has this id");
  SendJson(res, 200, RecordingJson(*info));
}

void File(const ApiContext& context, const httplib::Request& req, httplib::Response& res) {
  std::string id;
  if (!ReadId(req, res, &id)) return;
  std::optional<std::string> bytes;
  if (!context.storage.RecordingBytes(id, &bytes)) return SendUnavailable(res);
  if (!bytes) return SendError(res, 404, "no recording has this id");
  res.set_header("Content-Disposition", "attachment; filename=\"" + id + ".vxr\"");
  res.set_content(std::move(*bytes), "application/octet-stream");
}

void Table(const ApiContext& context, const httplib::Request& req, httplib::Response& res) {
  int64_t limit = 0, offset = 0;
  if (!ReadPaging(req, res, &limit, &offset)) return;
  TablePage page;
  if (!context.table.Read(limit, offset, &page)) return SendUnavailable(res);
  json rows = json::array();
  for (const TableRow& row : page.rows) {
    rows.push_back({{"rank", row.rank},
                    {"name", row.name},
                    {"score", row.score},
                    {"playTimeMs", row.playTimeMs},
                    {"recording", row.id},
                    {"finishedAt", IsoTime(row.finishedAtMs)}});
  }
  SendJson(res, 200, {{"rows", rows}, {"total", page.total}});
}

void Page(const ApiContext& context, const httplib::Request& req, httplib::Response& res) {
  int64_t limit = 0, offset = 0;
  if (!ReadPaging(req, res, &limit, &offset)) return;
  // With no limit in the query the page shows 100 rows, where the JSON table defaults to 10. A
  // limit that is given was already clamped by ReadPaging.
  if (!req.has_param("limit")) limit = kMaxTableLimit;
  TablePage page;
  // This route is a browser page, so a failed read answers plain text rather than JSON.
  if (!context.table.Read(limit, offset, &page)) {
    res.status = 503;
    res.set_content("Die Bestenliste ist gerade nicht erreichbar.\n", "text/plain; charset=utf-8");
    return;
  }
  res.set_content(TablePageHtml(page, limit, offset), "text/html; charset=utf-8");
}

}  // namespace

// Takes the text after the last comma, or the whole header when it has none, and trims spaces. For
// "a, b" it answers "b". An empty or all-space last entry falls back to the connection's address.
std::string ClientAddress(const std::string& remoteAddress, const std::string& forwardedFor, bool behindProxy) {
  if (!behindProxy) return remoteAddress;
  const size_t comma = forwardedFor.rfind(',');
  std::string last = comma == std::string::npos ? forwardedFor : forwardedFor.substr(comma + 1);
  const size_t start = last.find_first_not_of(' ');
  const size_t end = last.find_last_not_of(' ');
  if (start == std::string::npos) return remoteAddress;
  return last.substr(start, end - start + 1);
}

// With at most nine digits the value stays below one billion, so it cannot overflow int64_t.
// Leading zeros pass ("007" is 7), but signs and spaces do not.
bool ParseCount(const std::string& text, int64_t* value) {
  if (text.empty() || text.size() > 9) return false;
  int64_t parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  *value = parsed;
  return true;
}

// The handlers keep a pointer to context, so context must outlive the server's handling of
// requests.
void AddApiRoutes(httplib::Server& server, const ApiContext& context) {
  const ApiContext* api = &context;
  server.Post("/api/v1/recordings",
              [api](const httplib::Request& req, httplib::Response& res) { Upload(*api, req, res); });
  server.Get(R"(/api/v1/recordings/([^/]+))",
             [api](const httplib::Request& req, httplib::Response& res) { Status(*api, req, res); });
  server.Get(R"(/api/v1/recordings/([^/]+)/file)",
             [api](const httplib::Request& req, httplib::Response& res) { File(*api, req, res); });
  server.Get("/api/v1/table", [api](const httplib::Request& req, httplib::Response& res) { Table(*api, req, res); });
  server.Get("/", [api](const httplib::Request& req, httplib::Response& res) { Page(*api, req, res); });
  server.Get("/healthz", [api](const httplib::Request&, httplib::Response& res) {
    const bool healthy = api->storage.Healthy();
    res.status = healthy ? 200 : 503;
    res.set_content(healthy ? "ok" : "database unavailable", "text/plain");
  });
  // The page may be served from another origin than the table: the API is public and takes no
  // credentials, so any origin may read it and upload.
  server.Options(R"(/api/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "86400");
    res.status = 204;
  });
  server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // rfind at position 0 tests only for the /api/ prefix, so the page and /healthz get no CORS
    // header.
    if (req.path.rfind("/api/", 0) == 0) res.set_header("Access-Control-Allow-Origin", "*");
  });
  // What httplib itself refuses (a body over the limit, an unknown path) is answered as JSON too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A handler that already answered through SendError has a body, and it is kept. Only httplib's
    // own empty answers are filled in, and a 413 repeats the upload limit.
    if (!res.body.empty()) return;
    switch (res.status) {
      case 413: SendError(res, 413, TooLargeText()); break;
      case 404: SendError(res, 404, "not found"); break;
      case 405: SendError(res, 405, "method not allowed"); break;
      default: SendError(res, res.status, "the request was refused"); break;
    }
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    SendError(res, 500, "internal error");
  });
}
