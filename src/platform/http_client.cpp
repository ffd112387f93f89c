// HTTP requests with libcurl on one background thread of their own (both Linux backends): the
// game's thread only hands requests over and picks answers up, so a slow or absent server never
// holds a frame up. Departure: the game talks to the world table's server.
#include <curl/curl.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace {

struct Transfer {
  platform::HttpRequest request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string answer;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
};

// Shared by the game's thread and the worker, under `lock`. The worker only ever touches the
// curl handles.
struct HttpState {
  std::mutex lock;
  CURLM* multi = nullptr;
  std::thread worker;
  int nextHandle = 1;
  std::deque<std::pair<int, platform::HttpRequest>> waiting;   // handed over, not yet started
  std::map<int, platform::HttpAnswer> answers;                 // finished, not yet picked up
  std::map<int, bool> running;                                 // started or waiting: cancelled?
  bool stopping = false;
};

size_t TakeAnswer(char* data, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer.answer.size() + bytes > transfer.request.maxAnswerBytes) {
    transfer.tooLarge = true;
    return 0;   // ends the transfer
  }
  transfer.answer.append(data, bytes);
  return bytes;
}

// Never lets a server's answer or a settings file steer the transfer anywhere but plain
// http(s): no file://, no redirects to other protocols, no redirects at all.
bool Prepare(Transfer& transfer) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return false;
  transfer.easy = easy;
  const platform::HttpRequest& r = transfer.request;
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeoutMs < 10000 ? r.timeoutMs : 10000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeAnswer);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Varnex");
  if (r.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    const std::string type = "Content-Type: " + r.contentType;
    transfer.headers = curl_slist_append(transfer.headers, type.c_str());
    // No "100 continue" round trip: the body follows at once.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  }
  return true;
}

void Release(Transfer* transfer, CURLM* multi) {
  if (transfer->easy != nullptr) {
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
  }
  curl_slist_free_all(transfer->headers);
  delete transfer;
}

platform::HttpAnswer AnswerOf(Transfer& transfer, CURLcode code) {
  platform::HttpAnswer answer;
  answer.done = true;
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    answer.body = std::move(transfer.answer);
  } else if (transfer.tooLarge) {
    answer.error = "the answer is larger than expected";
  } else {
    answer.error = transfer.error[0] != 0 ? transfer.error : curl_easy_strerror(code);
  }
  return answer;
}

void Work(HttpState& s) {
  std::map<int, Transfer*> transfers;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (s.stopping) {
        for (auto& [handle, transfer] : transfers) Release(transfer, s.multi);
        return;
      }
      while (!s.waiting.empty()) {
        auto [handle, request] = std::move(s.waiting.front());
        s.waiting.pop_front();
        auto* transfer = new Transfer;
        transfer->request = std::move(request);
        if (!Prepare(*transfer) || curl_multi_add_handle(s.multi, transfer->easy) != CURLM_OK) {
          platform::HttpAnswer failed;
          failed.done = true;
          failed.error = "the request could not be started";
          s.answers[handle] = failed;
          s.running.erase(handle);
          Release(transfer, s.multi);
          continue;
        }
        transfers[handle] = transfer;
      }
      for (auto it = transfers.begin(); it != transfers.end();) {
        auto run = s.running.find(it->first);
        if (run == s.running.end() || run->second) {
          Release(it->second, s.multi);
          if (run != s.running.end()) s.running.erase(run);
          it = transfers.erase(it);
        } else {
          ++it;
        }
      }
    }
    int active = 0;
    curl_multi_perform(s.multi, &active);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (auto it = transfers.begin(); it != transfers.end(); ++it) {
        if (it->second->easy != message->easy_handle) continue;
        platform::HttpAnswer answer = AnswerOf(*it->second, message->data.result);
        Release(it->second, s.multi);
        std::lock_guard<std::mutex> guard(s.lock);
        if (auto run = s.running.find(it->first); run != s.running.end()) {
          if (!run->second) s.answers[it->first] = std::move(answer);
          s.running.erase(run);
        }
        transfers.erase(it);
        break;
      }
    }
    curl_multi_poll(s.multi, nullptr, 0, 1000, nullptr);
  }
}

// Made once and never destroyed: nothing of it may be torn down under the worker by static
// destruction. ShutdownHttp ends the worker on the program's way out.
HttpState*& Instance() {
  static HttpState* instance = nullptr;
  return instance;
}

// Made at the first request, on the game's thread.
HttpState* State() {
  HttpState*& s = Instance();
  if (s != nullptr) return s;
  s = new HttpState;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return s;
  s->multi = curl_multi_init();
  if (s->multi == nullptr) return s;
  s->worker = std::thread(Work, std::ref(*s));
  return s;
}

}  // namespace

namespace platform {

int StartHttpRequest(const HttpRequest& request) {
  HttpState* s = State();
  if (s->multi == nullptr) return 0;
  int handle = 0;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    handle = s->nextHandle++;
    s->waiting.emplace_back(handle, request);
    s->running[handle] = false;
  }
  curl_multi_wakeup(s->multi);
  return handle;
}

HttpAnswer PollHttpRequest(int handle) {
  HttpState* s = State();
  std::lock_guard<std::mutex> guard(s->lock);
  auto found = s->answers.find(handle);
  if (found == s->answers.end()) {
    HttpAnswer running;
    if (s->running.count(handle) == 0) {
      running.done = true;
      running.error = "no such request";
    }
    return running;
  }
  HttpAnswer answer = std::move(found->second);
  s->answers.erase(found);
  return answer;
}

void CancelHttpRequest(int handle) {
  HttpState* s = State();
  {
    std::lock_guard<std::mutex> guard(s->lock);
    s->answers.erase(handle);
    if (auto run = s->running.find(handle); run != s->running.end()) run->second = true;
  }
  if (s->multi != nullptr) curl_multi_wakeup(s->multi);
}

}  // namespace platform

namespace platform {

void ShutdownHttp() {
  HttpState* s = Instance();
  if (s == nullptr || s->multi == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    s->stopping = true;
  }
  curl_multi_wakeup(s->multi);
  if (s->worker.joinable()) s->worker.join();
  curl_multi_cleanup(s->multi);
  s->multi = nullptr;
  s->waiting.clear();
  s->answers.clear();
  s->running.clear();
}

// A desktop program was served by no one: a server is always named by its whole address.
bool HttpHasOrigin() { return false; }

}  // namespace platform
