/*
 * Runs a cpp-httplib server on its own thread, bound to a loopback port the system picks, with
 * three routes: uploads, the table, and one recording's status. The test steers the upload route
 * through mode_, status_ and slowSeconds_. These are atomics that handler threads read without the
 * lock, while lock_ guards the received and taken lists and the table answer. The constructor
 * returns only once the server is running. The destructor sets stopping_ before stop(), so a slow
 * handler leaves its wait within one 50 ms step.
 */
#pragma once
// A small HTTP server on 127.0.0.1 (a free port) for the game's uploads, started by a test:
// it answers the world table's upload and table requests as the test sets it to (take, fail
// with a status, answer late) and keeps what it was sent.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class TestHttpServer {
 public:
  enum class Mode { Take, Status, Slow };

  TestHttpServer() {
    // Each upload is kept in received_ before the mode is looked at, so Received() also lists the
    // uploads answered with an error status or a late answer.
    server_.Post("/api/v1/recordings", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        received_.push_back(request.body);
      }
      arrived_ = arrived_ + 1;
      if (mode_ == Mode::Slow) {
        // Waits in 50 ms steps: AnswerLate(3) gives up to 60 steps, cut short when the destructor
        // sets stopping_; afterwards a slow upload is taken like any other.
        for (int i = 0; i < slowSeconds_ * 20 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (mode_ == Mode::Status) {
        response.status = status_;
        response.set_content("{\"error\":\"no\"}", "application/json");
        return;
      }
      std::lock_guard<std::mutex> guard(lock_);
      // id is the position of an identical body already taken, or of the body newly appended. A
      // repeat keeps its id: first body r1, a different one r2, the first again r1.
      size_t id = 0;
      while (id < taken_.size() && taken_[id] != request.body) ++id;
      if (id == taken_.size()) taken_.push_back(request.body);
      response.status = 202;
      response.set_content("{\"id\":\"r" + std::to_string(id + 1) + "\",\"status\":\"pending\"}", "application/json");
    });
    server_.Get("/api/v1/table", [this](const httplib::Request&, httplib::Response& response) {
      tableAsked_ = tableAsked_ + 1;
      std::lock_guard<std::mutex> guard(lock_);
      response.status = tableStatus_;
      response.set_content(table_, "application/json");
    });
    // Echoes the requested id as accepted, with the rank last given to SetTable.
    server_.Get(R"(/api/v1/recordings/([A-Za-z0-9_-]+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> guard(lock_);
      response.set_content("{\"id\":\"" + std::string(request.matches[1]) + "\",\"status\":\"accepted\",\"rank\":" +
                               std::to_string(ownRank_) + "}",
                           "application/json");
    });
    // Port 0 is never asked for; the chosen free port is kept for Url().
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestHttpServer() {
    // Set before stop() so that a handler in its slow wait stops waiting.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Take() { mode_ = Mode::Take; }
  void AnswerStatus(int status) {
    status_ = status;
    mode_ = Mode::Status;
  }
  void AnswerLate(int seconds) {
    slowSeconds_ = seconds;
    mode_ = Mode::Slow;
  }
  // ownRank is also what the recording status route answers as its rank.
  void SetTable(const std::string& json, int status = 200, int ownRank = 0) {
    std::lock_guard<std::mutex> guard(lock_);
    table_ = json;
    tableStatus_ = status;
    ownRank_ = ownRank;
  }
  // Uploads that reached the handler, in order (taken or not).
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }
  // Distinct recordings taken (a 202 given).
  std::vector<std::string> Taken() {
    std::lock_guard<std::mutex> guard(lock_);
    return taken_;
  }
  int Arrived() const { return arrived_; }
  int TableAsked() const { return tableAsked_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<Mode> mode_{Mode::Take};
  std::atomic<int> status_{500};
  std::atomic<int> slowSeconds_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<int> arrived_{0};
  std::atomic<int> tableAsked_{0};
  std::mutex lock_;
  std::vector<std::string> received_;
  std::vector<std::string> taken_;
  std::string table_ = "{\"rows\":[],\"total\":0}";
  int tableStatus_ = 200;
  int ownRank_ = 0;
};

}  // namespace test_support
