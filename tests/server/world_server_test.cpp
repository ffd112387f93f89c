// The HTTP API of a server started in this process on 127.0.0.1, over both databases; the play
// of each upload is the facts the test wrote into it (storage_fixture.h).
#include "server/world_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/recording_id.h"
#include "server/verifier.h"
#include "storage_fixture.h"

namespace {

using nlohmann::json;
using server_test::Database;

// Each test runs once against SQLite and once against Postgres (see the instantiation at the end).
class WorldServerTest : public testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    // Each test gets a new, empty database inside its own temp folder; folder_ is declared first,
    // so it is built first and removed last.
    storage_ = server_test::OpenFresh(server_test::FreshDatabase(GetParam(), folder_));
    ASSERT_TRUE(storage_);
  }
  void TearDown() override {
    // The server is stopped before its members are destroyed; client_, server_ and storage_ are
    // then destroyed in reverse order of declaration, so the server is gone before the storage it
    // uses.
    if (server_) server_->Stop();
  }

  void Start(ServerSettings settings = {}) {
    // Port 0 lets the system pick a free port, which is read back through port() for the client.
    settings.port = 0;
    settings.worker.serverVersion = "test";
    // A default upload limit is raised to 1000 so tests that upload many recordings are not
    // throttled; a test that sets its own limit keeps it.
    if (settings.uploadsPerHour == ServerSettings{}.uploadsPerHour) settings.uploadsPerHour = 1000;
    // The factory gives each verification a FactsReader, so the verdict comes from the facts the
    // test put into the recording, not from a real play.
    server_ = std::make_unique<WorldServer>(*storage_, settings, [] { return server_test::FactsReader(); });
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_read_timeout(30);
  }

  httplib::Result Post(const std::string& body) {
    return client_->Post("/api/v1/recordings", body, "application/octet-stream");
  }

  // Uploads and answers the id.
  std::string Upload(const PlayFacts& facts, const std::string& tag = "") {
    httplib::Result res = Post(server_test::Recording(facts, tag));
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 202) << res->body;
    return json::parse(res->body).at("id").get<std::string>();
  }

  // Parsing without exceptions turns a body that is not JSON into a discarded value, so the test
  // fails instead of throwing.
  json GetJson(const std::string& path, int status = 200) {
    httplib::Result res = client_->Get(path);
    EXPECT_TRUE(res) << path;
    if (!res) return {};
    EXPECT_EQ(res->status, status) << path << ": " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << path;
    return json::parse(res->body, nullptr, false);
  }

  // The recording's status once its play is written (bounded: a hang fails, never waits on).
  json Verified(const std::string& id) {
    json answer;
    for (int i = 0; i < 500; ++i) {
      answer = GetJson("/api/v1/recordings/" + id);
      if (answer.value("status", "") != "pending") return answer;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << id << " still pending";
    return answer;
  }

  // Answers -1 when the table answer has no total.
  int64_t TableTotal() { return GetJson("/api/v1/table").value("total", -1); }

  test_support::TempFolder folder_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<WorldServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(WorldServerTest, UploadsBecomeRowsBestScoreFirst) {
  Start();
  const std::string low = Upload(server_test::Lost("Low", 100, 30000));
  const std::string high = Upload(server_test::Lost("High", 900, 90000));
  const std::string tieFirst = Upload(server_test::Lost("TieA", 500));
  Verified(tieFirst);   // verified before its equal: ranks above it
  const std::string tieSecond = Upload(server_test::Lost("TieB", 500));
  const json accepted = Verified(high);
  EXPECT_EQ(accepted["status"], "accepted");
  EXPECT_EQ(accepted["reason"], "");
  EXPECT_EQ(accepted["name"], "High");
  EXPECT_EQ(accepted["score"], 900);
  EXPECT_EQ(accepted["playTimeMs"], 90000);
  EXPECT_EQ(accepted["rank"], 1);
  // The finish time is given in UTC, marked with a trailing Z.
  EXPECT_TRUE(accepted["finishedAt"].get<std::string>().ends_with("Z"));
  Verified(low);
  Verified(tieSecond);

  const json table = GetJson("/api/v1/table");
  EXPECT_EQ(table["total"], 4);
  std::vector<std::string> order;
  for (const json& row : table["rows"]) order.push_back(row["name"]);
  EXPECT_EQ(order, (std::vector<std::string>{"High", "TieA", "TieB", "Low"}));
  // Low ranks last, and its row links to its own recording id.
  EXPECT_EQ(table["rows"][3]["rank"], 4);
  EXPECT_EQ(table["rows"][3]["recording"], low);
  EXPECT_EQ(table["rows"][3]["playTimeMs"], 30000);
  // The rank of a recording matches its table row: TieB is third, below the tie verified first.
  EXPECT_EQ(Verified(tieSecond)["rank"], 3);

  // The offset skips High, yet ranks stay absolute, so TieA is still rank 2.
  const json page = GetJson("/api/v1/table?limit=2&offset=1");
  ASSERT_EQ(page["rows"].size(), 2u);
  EXPECT_EQ(page["rows"][0]["name"], "TieA");
  EXPECT_EQ(page["rows"][0]["rank"], 2);
  EXPECT_EQ(GetJson("/api/v1/table?limit=0")["rows"].size(), 1u) << "clamped up to one row";
  EXPECT_EQ(GetJson("/api/v1/table?limit=100000")["rows"].size(), 4u) << "clamped down, not refused";
  EXPECT_TRUE(GetJson("/api/v1/table?offset=10")["rows"].empty());

  // Anyone can fetch a row's recording to watch it.
  httplib::Result file = client_->Get("/api/v1/recordings/" + low + "/file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");
  // The stored file is the exact uploaded bytes, rebuilt here from the same facts.
  EXPECT_EQ(file->body, server_test::Recording(server_test::Lost("Low", 100, 30000)));
}

TEST_P(WorldServerTest, TheSameBytesAgainAreTheSameRecording) {
  Start();
  const PlayFacts facts = server_test::Lost("Once", 300);
  const std::string id = Upload(facts);
  // The id is derived from the bytes alone, so the client can compute it itself.
  EXPECT_EQ(id, RecordingId(server_test::Recording(facts)));
  Verified(id);
  httplib::Result again = Post(server_test::Recording(facts));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 202);
  // A repeated upload answers the existing id with its current status rather than queuing a second
  // play.
  EXPECT_EQ(json::parse(again->body), (json{{"id", id}, {"status", "accepted"}}));
  EXPECT_EQ(TableTotal(), 1);
}

TEST_P(WorldServerTest, BadRequestsAreRefusedAndChangeNothing) {
  Start();
  const std::string id = Upload(server_test::Lost("Kept", 10));
  Verified(id);
  struct Bad {
    std::string what;
    std::function<httplib::Result()> send;
    int status;
    std::string message;   // a part of the error's text
  };
  const std::string unknown = RecordingId("never uploaded");
  const Bad cases[] = {
      {"empty body", [&] { return Post(""); }, 400, "recording"},
      {"one byte over the limit", [&] { return Post(std::string(kMaxUploadBytes + 1, 'x')); }, 413, "4194304"},
      {"id not hex", [&] { return client_->Get("/api/v1/recordings/xyz"); }, 400, "hex"},
      {"id in capitals", [&] { std::string upper = id; for (char& c : upper) c = static_cast<char>(std::toupper(c));
                               return client_->Get("/api/v1/recordings/" + upper); }, 400, "hex"},
      {"id too long", [&] { return client_->Get("/api/v1/recordings/" + id + "0"); }, 400, "hex"},
      {"file of a bad id", [&] { return client_->Get("/api/v1/recordings/zz/file"); }, 400, "hex"},
      {"a path that climbs", [&] { return client_->Get("/api/v1/recordings/..%2F..%2Fetc/file"); }, 404, "not found"},
      {"unknown id", [&] { return client_->Get("/api/v1/recordings/" + unknown); }, 404, "no recording"},
      {"file of an unknown id", [&] { return client_->Get("/api/v1/recordings/" + unknown + "/file"); }, 404,
       "no recording"},
      {"limit not a number", [&] { return client_->Get("/api/v1/table?limit=ten"); }, 400, "limit"},
      {"negative offset", [&] { return client_->Get("/api/v1/table?offset=-1"); }, 400, "offset"},
      {"offset too large", [&] { return client_->Get("/api/v1/table?offset=99999999999999999999"); }, 400, "offset"},
      {"no such path", [&] { return client_->Get("/api/v2/table"); }, 404, "not found"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.what);
    httplib::Result res = bad.send();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, bad.status);
    const json answer = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(answer.contains("error")) << res->body;
    EXPECT_NE(answer["error"].get<std::string>().find(bad.message), std::string::npos) << answer;
  }
  // After every refusal the table still holds only the one recording uploaded first.
  const json table = GetJson("/api/v1/table");
  EXPECT_EQ(table["total"], 1);
  EXPECT_EQ(table["rows"][0]["recording"], id);
  // The oversized body was never stored, so its id is not known.
  EXPECT_EQ(GetJson("/api/v1/recordings/" + RecordingId(std::string(kMaxUploadBytes + 1, 'x')), 404)["error"],
            "no recording has this id");
}

TEST_P(WorldServerTest, OneAddressUploadsOnlySoOftenAnHour) {
  ServerSettings settings;
  settings.uploadsPerHour = 3;
  Start(settings);
  // The tag makes each of the three uploads distinct bytes, so all three count against the limit.
  for (int i = 0; i < 3; ++i) Upload(server_test::Lost("R", i), std::to_string(i));
  httplib::Result refused = Post(server_test::Recording(server_test::Lost("R", 99)));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_TRUE(refused->has_header("Retry-After"));
  // The upload refused by the limit was never stored.
  EXPECT_EQ(GetJson("/api/v1/recordings/" + RecordingId(server_test::Recording(server_test::Lost("R", 99))), 404)
                .value("error", ""),
            "no recording has this id");
  // Reading is never limited.
  for (int i = 0; i < 5; ++i) GetJson("/api/v1/table");
  // Not behind a proxy: a forwarded address is the client's invention and changes nothing.
  httplib::Headers forwarded = {{"X-Forwarded-For", "198.51.100.7"}};
  // Without the proxy setting the header is ignored and the connection's own address, already at
  // its limit, is counted.
  httplib::Result invented = client_->Post("/api/v1/recordings", forwarded,
                                           server_test::Recording(server_test::Lost("R", 98)), "application/octet-stream");
  ASSERT_TRUE(invented);
  EXPECT_EQ(invented->status, 429);
}

TEST(ClientAddress, BehindAProxyTheAddressItAppendedCounts) {
  // Each case gives the forwarded header, whether the server is behind a proxy, and the address
  // that must be counted; the peer is always 127.0.0.1.
  struct Case {
    const char* forwarded;
    bool behindProxy;
    const char* address;
  } cases[] = {
      {"198.51.100.7", false, "127.0.0.1"},
      {"198.51.100.7", true, "198.51.100.7"},
      {"1.2.3.4, 198.51.100.7", true, "198.51.100.7"},   // the first entry came from the client
      {"1.2.3.4,198.51.100.7 ", true, "198.51.100.7"},
      {"", true, "127.0.0.1"},
      {" ", true, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientAddress("127.0.0.1", c.forwarded, c.behindProxy), c.address) << c.forwarded << c.behindProxy;
  }
}

TEST_P(WorldServerTest, RefusedAndUnfinishedGamesStayOffTheTable) {
  Start();
  PlayFacts diverged = server_test::Lost("Cheat", 5000);
  diverged.outcome = PlayFacts::Outcome::Diverged;
  const std::string refused = Upload(diverged);
  const std::string part = Upload(server_test::Part("save", 70, 1000));
  // Even bytes that are no recording get a 202 and an id; the refusal comes later, from the play.
  // Answers "" when no response came.
  const std::string damaged = [&] {
    httplib::Result res = Post("not a recording at all");
    return res ? json::parse(res->body).value("id", "") : "";
  }();
  const json refusedAnswer = Verified(refused);
  EXPECT_EQ(refusedAnswer["status"], "refused");
  // Reasons are the server's German texts, matched exactly.
  EXPECT_EQ(refusedAnswer["reason"], "weicht ab");
  EXPECT_TRUE(refusedAnswer["name"].is_null());
  EXPECT_TRUE(refusedAnswer["score"].is_null());
  // Only accepted recordings have a rank, and refused ones show no name or score.
  EXPECT_FALSE(refusedAnswer.contains("rank"));
  const json partAnswer = Verified(part);
  EXPECT_EQ(partAnswer["status"], "part");
  // A part keeps its score but gets no rank.
  EXPECT_EQ(partAnswer["score"], 70);
  EXPECT_FALSE(partAnswer.contains("rank"));
  EXPECT_EQ(Verified(damaged)["reason"], "beschädigt: keine lesbare Aufnahme");
  EXPECT_EQ(TableTotal(), 0);
}

TEST_P(WorldServerTest, NamesAreEscapedOnThePageAndExactInJson) {
  Start();
  // The name holds every HTML-special character and one non-ASCII letter.
  const std::string name = "<b>\"Tom\" & 'Jerry'</b> ü";
  const std::string id = Upload(server_test::Lost(name, 42));
  EXPECT_EQ(Verified(id)["name"], name);
  EXPECT_EQ(GetJson("/api/v1/table")["rows"][0]["name"], name);
  httplib::Result page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("name=\"viewport\""), std::string::npos);
  // On the page each of < > " & ' is written as an entity, while ü stays as UTF-8.
  EXPECT_NE(page->body.find("&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt; ü"), std::string::npos);
  // No raw tag from the name reaches the page.
  EXPECT_EQ(page->body.find("<b>"), std::string::npos);
  EXPECT_NE(page->body.find("/api/v1/recordings/" + id + "/file"), std::string::npos);
  EXPECT_NE(page->body.find("1 Eintrag."), std::string::npos);
}

TEST_P(WorldServerTest, AHiddenRowLeavesTheTableAndThePage) {
  Start();
  const std::string shown = Upload(server_test::Lost("Shown", 10));
  const std::string hidden = Upload(server_test::Lost("Rude", 20));
  Verified(shown);
  // Rude outscores Shown, so it ranks first before it is hidden.
  EXPECT_EQ(Verified(hidden)["rank"], 1);
  bool found = false;
  // Hiding goes straight through storage, not through the HTTP API.
  ASSERT_TRUE(storage_->Hide(hidden, &found));
  const json table = GetJson("/api/v1/table");
  EXPECT_EQ(table["total"], 1);
  // With Rude hidden, Shown moves up to rank 1.
  EXPECT_EQ(table["rows"][0]["rank"], 1);
  EXPECT_EQ(table["rows"][0]["name"], "Shown");
  EXPECT_FALSE(GetJson("/api/v1/recordings/" + hidden).contains("rank"));
  httplib::Result page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body.find("Rude"), std::string::npos);
}

TEST_P(WorldServerTest, WithoutWorkersUploadsWaitForAWorkerElsewhere) {
  ServerSettings settings;
  // With no workers in the server, no upload is ever played by it.
  settings.workers = 0;
  Start(settings);
  const std::string id = Upload(server_test::Lost("Later", 77));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(GetJson("/api/v1/recordings/" + id)["status"], "pending");
  // A worker of its own, as `varnex-server --worker` runs one against the same database.
  WorkerSettings worker;
  worker.serverVersion = "test";
  worker.idlePollMs = 20;
  // A worker built on the same storage finds the pending upload within its 20 ms poll and plays
  // it; it is destroyed at the end of the test, before TearDown.
  VerificationWorkers elsewhere(*storage_, [] { return server_test::FactsReader(); }, worker, 1);
  EXPECT_EQ(Verified(id)["status"], "accepted");
}

TEST_P(WorldServerTest, HealthAndCrossOriginReads) {
  Start();
  httplib::Result health = client_->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body, "ok");
  httplib::Result table = client_->Get("/api/v1/table");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->get_header_value("Access-Control-Allow-Origin"), "*");
  // A preflight request gets 204 and must allow POST for cross-origin uploads.
  httplib::Result preflight = client_->Options("/api/v1/recordings");
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
}

// The page's files under /spielen/ beside the table, and nothing of the folders around them.
TEST(WorldServerPage, ServesThePageFolderAndNothingOutsideIt) {
  test_support::TempFolder folder;
  std::filesystem::create_directories(folder.File("page/sub"));
  test_support::WriteBytes(folder.File("page/index.html"), "<p>Seite</p>");
  test_support::WriteBytes(folder.File("page/varnex.wasm"), "\0asm");
  test_support::WriteBytes(folder.File("secret.txt"), "secret");
  std::unique_ptr<Storage> storage = server_test::OpenFresh(folder.File("world.sqlite"));
  ASSERT_TRUE(storage);
  ServerSettings settings;
  settings.port = 0;
  settings.workers = 0;
  settings.pageFolder = folder.File("page");
  WorldServer server(*storage, settings, [] { return server_test::FactsReader(); });
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  httplib::Client client("127.0.0.1", server.port());

  httplib::Result index = client.Get("/spielen/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->body, "<p>Seite</p>");
  httplib::Result wasm = client.Get("/spielen/varnex.wasm");
  ASSERT_TRUE(wasm);
  // A .wasm file is served with its own content type.
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  httplib::Result bare = client.Get("/spielen");
  ASSERT_TRUE(bare);
  // The bare path is redirected to the folder path with a trailing slash.
  EXPECT_EQ(bare->status, 302);
  EXPECT_EQ(bare->get_header_value("Location"), "/spielen/");
  // Each attempt to leave the page folder, plain, encoded or through a subfolder, must answer 404
  // and reveal nothing of the file outside.
  for (const char* climb : {"/spielen/../secret.txt", "/spielen/%2e%2e/secret.txt", "/spielen/sub/../../secret.txt",
                            "/spielen//etc/passwd"}) {
    httplib::Result res = client.Get(climb);
    ASSERT_TRUE(res) << climb;
    EXPECT_EQ(res->status, 404) << climb;
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << climb;
  }
  httplib::Result table = client.Get("/");
  ASSERT_TRUE(table);
  // Serving the page folder does not take over "/", which still shows the table.
  EXPECT_NE(table->body.find("Weltbestenliste"), std::string::npos) << "/ stays the table";

  // A page folder that does not exist makes Start fail, with the missing path named in the error.
  WorldServer missing(*storage, [&] { ServerSettings s = settings; s.pageFolder = folder.File("nope"); return s; }(),
                      [] { return server_test::FactsReader(); });
  EXPECT_FALSE(missing.Start(&error));
  EXPECT_NE(error.find("nope"), std::string::npos);
}

// DatabaseName names each instance after its database.
INSTANTIATE_TEST_SUITE_P(Databases, WorldServerTest, testing::Values(Database::Sqlite, Database::Postgres),
                         server_test::DatabaseName);

}  // namespace
