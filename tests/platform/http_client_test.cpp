// The platform's background HTTP against a real server on 127.0.0.1: answers, errors, limits,
// a timeout and a cancelled request, each asked about once a "frame" without waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "support/test_http_server.h"

namespace {

using test_support::TestHttpServer;
using Clock = std::chrono::steady_clock;

// Polls as a game loop would, every 5 ms, until the answer comes (at most 20 s).
platform::HttpAnswer WaitFor(int handle) {
  // The deadline bounds a request that hangs: on expiry the last answer comes back with done still
  // false, so the caller's ASSERT_TRUE(answer.done) reports the hang instead of the test spinning
  // forever.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    platform::HttpAnswer answer = platform::PollHttpRequest(handle);
    // done is tested before the deadline, so an answer that arrives on the final poll still
    // counts.
    if (answer.done || Clock::now() > deadline) return answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Every request is sent as application/octet-stream; the body defaults to empty, which the GET
// cases rely on.
platform::HttpRequest Request(const std::string& method, const std::string& url, const std::string& body = "") {
  platform::HttpRequest request;
  request.method = method;
  request.url = url;
  request.contentType = "application/octet-stream";
  request.body = body;
  return request;
}

TEST(HttpClient, AnswersAndFailuresComeBackAsTheyAre) {
  TestHttpServer server;
  // The GET case below expects exactly this 21-byte body back.
  server.SetTable("{\"rows\":[],\"total\":0}");
  std::string unreachable;
  {
    // This server lives only inside the braces, so once it is destroyed its Url names a port
    // nobody listens on, which drives the connection-failure case.
    TestHttpServer gone;
    unreachable = gone.Url();
  }
  struct Case {
    const char* what;
    platform::HttpRequest request;
    int status;
    std::string body;
  };
  platform::HttpRequest small = Request("GET", server.Url() + "/api/v1/table");
  // A 4-byte bound is below the 21-byte table body, so this answer is expected to end as a failure
  // with status 0.
  small.maxAnswerBytes = 4;
  // The explicit length 7 keeps the embedded NUL and the bytes after it; constructing from the
  // literal alone would stop at the NUL.
  const std::string bytes("VXRP\0\x01\xff", 7);
  const Case cases[] = {
      {"GET", Request("GET", server.Url() + "/api/v1/table"), 200, "{\"rows\":[],\"total\":0}"},
      {"POST with binary bytes", Request("POST", server.Url() + "/api/v1/recordings", bytes), 202,
       "{\"id\":\"r1\",\"status\":\"pending\"}"},
      {"no route", Request("GET", server.Url() + "/nothing"), 404, ""},
      {"nobody listens", Request("GET", unreachable + "/api/v1/table"), 0, ""},
      {"not a web address", Request("GET", "file:///etc/passwd"), 0, ""},
      {"answer beyond its bound", small, 0, ""},
  };
  // Status 0 marks a failure and must carry error text; the body is compared only where a
  // non-empty one is expected, so the 404 and failure cases skip it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int handle = platform::StartHttpRequest(c.request);
    // Even requests that will fail must get a positive handle: failures are reported through
    // polling, not by StartHttpRequest.
    ASSERT_GT(handle, 0);
    const platform::HttpAnswer answer = WaitFor(handle);
    ASSERT_TRUE(answer.done);
    EXPECT_EQ(answer.status, c.status) << answer.error;
    if (c.status == 0) {
      EXPECT_FALSE(answer.error.empty());
    }
    if (!c.body.empty()) {
      EXPECT_EQ(answer.body, c.body);
    }
  }
  // Across all six cases exactly one received entry is expected, and it must equal the seven bytes
  // including the NUL.
  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(server.Received()[0], bytes) << "the body arrives byte for byte";
}

TEST(HttpClient, ASlowServerNeverHoldsThePollerAndTimesOutOrIsCancelled) {
  TestHttpServer server;
  server.AnswerLate(3);
  platform::HttpRequest request = Request("POST", server.Url() + "/api/v1/recordings", "x");
  // With a 500 ms timeout against a late-answering server, this request must end well before the
  // 2.5 s bound checked below.
  request.timeoutMs = 500;
  const int timedOut = platform::StartHttpRequest(request);
  const int cancelled = platform::StartHttpRequest(Request("POST", server.Url() + "/api/v1/recordings", "y"));
  // The clock starts after both requests are started, so the 50 ms check measures the poll alone.
  const auto before = Clock::now();
  const platform::HttpAnswer first = platform::PollHttpRequest(timedOut);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50)) << "a poll must not wait";
  EXPECT_FALSE(first.done);
  // Cancelled while the server is still holding it, before any answer could arrive.
  platform::CancelHttpRequest(cancelled);
  const platform::HttpAnswer late = WaitFor(timedOut);
  EXPECT_TRUE(late.done);
  EXPECT_EQ(late.status, 0);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(2500)) << "the timeout ends it";
  // A cancelled handle still polls as done with status 0, so callers learn of it the same way as
  // of any other failure.
  const platform::HttpAnswer gone = platform::PollHttpRequest(cancelled);
  EXPECT_TRUE(gone.done);
  EXPECT_EQ(gone.status, 0);
}

}  // namespace
