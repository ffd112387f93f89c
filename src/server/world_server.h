#pragma once
// varnex-server's serving half: the HTTP API on a thread pool over one storage, with the
// verification workers of this process (none when separate --worker processes verify).
#include <memory>
#include <string>
#include <thread>

#include "server/http_api.h"
#include "server/rate_limit.h"
#include "server/verification_worker.h"

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8180;            // 0: any free port (tests)
  int uploadsPerHour = 60;    // per address
  int workers = 1;            // verification threads in this process
  std::string pageFolder;     // "": no page; else its static files under /spielen/
  bool behindProxy = false;   // count uploads by the proxy's X-Forwarded-For
  int tableCacheMs = 1000;    // how old a table page may be when written elsewhere (0: always read)
  WorkerSettings worker;
};

class WorldServer {
 public:
  WorldServer(Storage& storage, ServerSettings settings, VerificationWorkers::MakeVerify makeVerify);
  ~WorldServer();
  WorldServer(const WorldServer&) = delete;
  WorldServer& operator=(const WorldServer&) = delete;

  // Binds the address and serves on threads of its own; false (and *error) when it cannot.
  bool Start(std::string* error);
  // The port it listens on (the one chosen when settings asked for any).
  int port() const { return port_; }
  // Stops taking connections, answers what it has, and ends the workers.
  void Stop();

 private:
  Storage& storage_;
  ServerSettings settings_;
  VerificationWorkers::MakeVerify makeVerify_;
  RateLimit uploads_;
  TableCache table_;
  std::unique_ptr<ApiContext> api_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<VerificationWorkers> workers_;
  std::thread listener_;
  int port_ = 0;
};

// Where the page's files are served.
inline constexpr const char* kPagePath = "/spielen";
