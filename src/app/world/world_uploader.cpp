#include "app/world/world_uploader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/replay/replay_folder.h"
#include "app/world/world_outbox.h"
#include "meta/world_server.h"
#include "base/os/whole_file.h"
#include "base/replay/replay.h"
#include "platform/platform.h"
#include "shell/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// An idle outbox is looked into once a second; after a failure the wait doubles up to five
// minutes. The real clock, not the game's: nothing here may pass through the replay seam.
constexpr auto kIdleLook = std::chrono::seconds(1);
constexpr auto kFirstRetry = std::chrono::seconds(2);
constexpr auto kLongestRetry = std::chrono::minutes(5);
constexpr uint32_t kUploadTimeoutMs = 60000;

struct Uploader {
  int request = 0;             // the upload running, 0 none
  std::string file;            // its outbox file
  Clock::time_point nextLook{};
  Clock::duration retry = kFirstRetry;
  bool toldNoServer = false;
};

Uploader& State() {
  static Uploader state;
  return state;
}

void Later(Uploader& u, Clock::duration wait) { u.nextLook = Clock::now() + wait; }

void Failed(Uploader& u, const std::string& why) {
  std::fprintf(stderr, "varnex: world table: %s; trying again later\n", why.c_str());
  Later(u, u.retry);
  u.retry = std::min<Clock::duration>(u.retry * 2, kLongestRetry);
}

void Answered(Uploader& u, const platform::HttpAnswer& answer) {
  const std::string file = u.file;
  u.request = 0;
  u.file.clear();
  if (answer.status == 202) {
    NoteUploaded(file, UploadIdOf(answer.body));
    u.retry = kFirstRetry;
    u.nextLook = Clock::now();   // the next one at once
  } else if (answer.status == 0) {
    Failed(u, answer.error.empty() ? "no answer" : answer.error);
  } else if (answer.status == 429 || answer.status >= 500 || answer.status < 400) {
    Failed(u, "the server answered " + std::to_string(answer.status));
  } else {
    // Too large, damaged, not a recording: sending it again would only be refused again.
    std::fprintf(stderr, "varnex: world table: the server refused %s (%d); it is kept aside\n", file.c_str(), answer.status);
    SetUploadAside(file);
    u.nextLook = Clock::now();
  }
}

}  // namespace

void WakeWorldUploads() {
  Uploader& u = State();
  u.nextLook = Clock::time_point{};
  u.retry = kFirstRetry;
}

// Departure: the world table's uploads, in the background of the menu.
void PollWorldUploads() {
  Uploader& u = State();
  if (replay::PlayingBack()) return;
  if (u.request != 0) {
    const platform::HttpAnswer answer = platform::PollHttpRequest(u.request);
    if (answer.done) Answered(u, answer);
    return;
  }
  if (GameSettings().WorldTableOn == 0 || Clock::now() < u.nextLook) return;
  Later(u, kIdleLook);
  const std::vector<std::string> files = OutboxFiles();
  if (files.empty()) return;
  const std::optional<std::string> url = WorldServerUrl("/api/v1/recordings");
  if (!url) {
    if (!u.toldNoServer) {
      std::fprintf(stderr, "varnex: world table: no usable server address (Optionen.ini, [Weltbestenliste] Url: http or https); the uploads wait\n");
      u.toldNoServer = true;
    }
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *url;
  request.contentType = "application/octet-stream";
  request.timeoutMs = kUploadTimeoutMs;
  request.maxAnswerBytes = 64 * 1024;
  if (!ReadWholeFile(OutboxFile(files.front()), &request.body, kReplayReadLimit)) {
    // Gone or grown beyond any recording: not an upload of ours.
    SetUploadAside(files.front());
    return;
  }
  u.request = platform::StartHttpRequest(request);
  if (u.request == 0) {
    Failed(u, "no request could be started");
    return;
  }
  u.file = files.front();
}
