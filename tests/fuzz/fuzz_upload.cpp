// The world table's upload path on any bytes, through real HTTP on 127.0.0.1 into SQLite: an
// upload is answered 202 with the id of its bytes or a 4xx, its file comes back unchanged, the
// same bytes again are the same row, and its verdict is written without anything reaching the
// table. Bytes that begin "GET " ask for a recording's status by the path that follows, "TABLE "
// for the table with the query that follows; any other bytes are an upload.
//
// The verdict comes from the server's checks before play (whole, this version, with an end); a
// recording that passes them is refused here instead of played, since the game's play needs a
// process of its own per recording (the verifier forks for it, and the replay reader it rests
// on has a fuzzer of its own).
#include <httplib.h>

#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/version.h"
#include "server/blind_play.h"
#include "server/open_storage.h"
#include "server/recording_id.h"
#include "server/world_server.h"

namespace {

using nlohmann::json;

PlayFacts FactsBeforePlay(const std::string& bytes) {
  BlindPlay play;
  replay::Header header;
  if (CheckBeforePlay(bytes, &play, &header)) {
    play.result = BlindPlay::Result::Diverged;
    play.detail = "not played by the fuzzer";
  }
  return FactsOf(play);
}

struct Harness {
  Harness() {
    folder = std::filesystem::temp_directory_path() / ("varnex-fuzz-upload-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string error;
    storage = OpenStorage((folder / "world.sqlite").string(), &error);
    if (!storage) std::abort();
    ServerSettings settings;
    settings.port = 0;
    settings.uploadsPerHour = 1 << 30;
    settings.tableCacheMs = 0;
    settings.worker.serverVersion = VersionText();
    settings.worker.idlePollMs = 20;
    server = std::make_unique<WorldServer>(*storage, settings, [] { return VerifyFunction(FactsBeforePlay); });
    if (!server->Start(&error)) std::abort();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_read_timeout(10);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
  }
  ~Harness() {
    client.reset();
    server->Stop();
    server.reset();
    storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::filesystem::path folder;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<WorldServer> server;
  std::unique_ptr<httplib::Client> client;
};

Harness& TheHarness() {
  static Harness harness;
  return harness;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string PercentEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int64_t TableTotal(httplib::Client& client) {
  httplib::Result table = client.Get("/api/v1/table");
  Require(table && table->status == 200);
  return json::parse(table->body).at("total").get<int64_t>();
}

void Upload(httplib::Client& client, const std::string& body) {
  httplib::Result res = client.Post("/api/v1/recordings", body, "application/octet-stream");
  Require(static_cast<bool>(res));
  if (body.empty()) return Require(res->status == 400);
  Require(res->status == 202);
  const std::string id = json::parse(res->body).at("id").get<std::string>();
  Require(id == RecordingId(body));

  httplib::Result file = client.Get("/api/v1/recordings/" + id + "/file");
  Require(file && file->status == 200 && file->body == body);
  httplib::Result again = client.Post("/api/v1/recordings", body, "application/octet-stream");
  Require(again && again->status == 202 && json::parse(again->body).at("id") == id);

  // The verdict, bounded: a recording left pending is a fault of the path.
  json status;
  for (int i = 0; i < 1000; ++i) {
    httplib::Result answer = client.Get("/api/v1/recordings/" + id);
    Require(answer && answer->status == 200);
    status = json::parse(answer->body);
    if (status.at("status") != "pending") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Require(status.at("status") == "refused" && !status.at("reason").get<std::string>().empty());
  Require(TableTotal(client) == 0);
}

void AskStatus(httplib::Client& client, const std::string& path) {
  httplib::Result res = client.Get("/api/v1/recordings/" + PercentEncoded(path));
  // A path too long for a request line is a 414; any answer is JSON, and none is a 5xx.
  Require(res && (res->status == 200 || (res->status >= 400 && res->status < 500)));
  Require(json::parse(res->body, nullptr, false).is_object());
}

void AskTable(httplib::Client& client, const std::string& query) {
  const size_t split = query.size() / 2;
  httplib::Result res = client.Get("/api/v1/table?limit=" + PercentEncoded(query.substr(0, split)) +
                                   "&offset=" + PercentEncoded(query.substr(split)));
  Require(res && (res->status == 200 || (res->status >= 400 && res->status < 500)));
  const json body = json::parse(res->body, nullptr, false);
  Require(body.is_object() && (res->status != 200 || body.at("total") == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& harness = TheHarness();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("GET ", 0) == 0) {
    AskStatus(*harness.client, bytes.substr(4));
  } else if (bytes.rfind("TABLE ", 0) == 0) {
    AskTable(*harness.client, bytes.substr(6));
  } else {
    Upload(*harness.client, bytes);
  }
  return 0;
}
