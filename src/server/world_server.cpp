#include "server/world_server.h"

#include <httplib.h>

#include "server/http_api.h"
#include "server/verifier.h"

namespace {

// A slow client may hold a connection this long per read or write, no longer.
constexpr time_t kReadTimeoutSeconds = 10;
constexpr time_t kWriteTimeoutSeconds = 10;
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 100;
// httplib gives each connection a pool thread for as long as it is kept alive, so the pool is
// sized for the connections served at once (uploads waiting for the write lock among them),
// not for the cores; each thread that touches the database holds one connection to it.
constexpr size_t kHttpThreads = 32;

}  // namespace

WorldServer::WorldServer(Storage& storage, ServerSettings settings, VerificationWorkers::MakeVerify makeVerify)
    : storage_(storage),
      settings_(std::move(settings)),
      makeVerify_(std::move(makeVerify)),
      uploads_(settings_.uploadsPerHour),
      table_(storage, std::chrono::milliseconds(settings_.tableCacheMs)) {}

WorldServer::~WorldServer() { Stop(); }

bool WorldServer::Start(std::string* error) {
  http_ = std::make_unique<httplib::Server>();
  httplib::Server& http = *http_;
  http.new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
  http.set_payload_max_length(kMaxUploadBytes);
  http.set_read_timeout(kReadTimeoutSeconds);
  http.set_write_timeout(kWriteTimeoutSeconds);
  http.set_keep_alive_timeout(kKeepAliveSeconds);
  http.set_keep_alive_max_count(kKeepAliveRequests);
  // An answer goes out in more than one write (head, body): without this, delayed
  // acknowledgements hold every small answer back by 40 ms.
  http.set_tcp_nodelay(true);
  if (!settings_.pageFolder.empty()) {
    http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    http.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    // httplib refuses paths that climb out of the folder ("..") before it opens a file.
    if (!http.set_mount_point(std::string(kPagePath) + "/", settings_.pageFolder)) {
      *error = "no page folder " + settings_.pageFolder;
      return false;
    }
    http.Get(kPagePath, [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(std::string(kPagePath) + "/");
    });
  }
  if (settings_.workers > 0) {
    workers_ = std::make_unique<VerificationWorkers>(storage_, makeVerify_, settings_.worker, settings_.workers);
  }
  VerificationWorkers* workers = workers_.get();
  api_ = std::make_unique<ApiContext>(ApiContext{storage_, table_, uploads_,
                                                 [workers] {
                                                   if (workers) workers->Wake();
                                                 },
                                                 settings_.behindProxy});
  AddApiRoutes(http, *api_);
  if (settings_.port == 0) {
    port_ = http.bind_to_any_port(settings_.host);
    if (port_ < 0) port_ = 0;
  } else if (http.bind_to_port(settings_.host, settings_.port)) {
    port_ = settings_.port;
  }
  if (port_ == 0) {
    *error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
    workers_.reset();
    return false;
  }
  // Bound and listening already: connections wait in the backlog until the loop takes them.
  listener_ = std::thread([&http] { http.listen_after_bind(); });
  return true;
}

void WorldServer::Stop() {
  if (http_) http_->stop();
  if (listener_.joinable()) listener_.join();
  if (workers_) workers_->Stop();
  workers_.reset();
}
