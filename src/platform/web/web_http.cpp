// The page's HTTP: the browser's fetch, which runs beside the game's loop (the loops hand the
// browser control at every frame). Requests may name a path alone: the page's own origin, the
// server that served it. Departure: the game talks to the world table's server.
#include <emscripten.h>

#include <string>

#include "platform/platform.h"

namespace {

// Each request lives in Module.varnexHttp until its answer is taken or it is forgotten.
EM_JS(int, web_http_start, (const char* method, const char* url, const char* type, const uint8_t* body, int length,
                            int timeoutMs, int maxBytes), {
  var http = Module.varnexHttp || (Module.varnexHttp = {next: 1, requests: {}});
  var handle = http.next++;
  var entry = {done: false, status: 0, bytes: null, error: ""};
  http.requests[handle] = entry;
  var target = UTF8ToString(url);
  // Only the page"s own origin or an http(s) address: the address comes from the settings.
  var resolved;
  try { resolved = new URL(target, document.baseURI); } catch (e) { resolved = null; }
  if (!resolved || (resolved.protocol !== "http:" && resolved.protocol !== "https:")) {
    entry.done = true;
    entry.error = "not a web address";
    return handle;
  }
  var init = {method: UTF8ToString(method), redirect: "error", cache: "no-store"};
  if (length > 0) {
    init.body = HEAPU8.slice(body, body + length);
    init.headers = {"Content-Type": UTF8ToString(type)};
  }
  var abort = new AbortController();
  init.signal = abort.signal;
  entry.abort = abort;
  var timer = setTimeout(function() { abort.abort(); }, timeoutMs);
  fetch(resolved.href, init).then(function(response) {
    entry.status = response.status;
    return response.arrayBuffer();
  }).then(function(buffer) {
    clearTimeout(timer);
    if (buffer.byteLength > maxBytes) {
      entry.status = 0;
      entry.error = "the answer is larger than expected";
    } else {
      entry.bytes = new Uint8Array(buffer);
    }
    entry.done = true;
  }).catch(function(e) {
    clearTimeout(timer);
    entry.status = 0;
    entry.error = String(e && e.message ? e.message : e) || "no answer";
    entry.done = true;
  });
  return handle;
});

// -1 running, -2 no such request, else the answer"s length (its status and bytes follow).
EM_JS(int, web_http_state, (int handle), {
  var http = Module.varnexHttp;
  var entry = http && http.requests[handle];
  if (!entry) return -2;
  if (!entry.done) return -1;
  return entry.bytes ? entry.bytes.length : 0;
});

EM_JS(int, web_http_take, (int handle, uint8_t* bytes, char* error, int errorSize), {
  var http = Module.varnexHttp;
  var entry = http.requests[handle];
  delete http.requests[handle];
  if (entry.bytes) HEAPU8.set(entry.bytes, bytes);
  stringToUTF8(entry.error || "", error, errorSize);
  return entry.status;
});

EM_JS(void, web_http_forget, (int handle), {
  var http = Module.varnexHttp;
  var entry = http && http.requests[handle];
  if (!entry) return;
  if (entry.abort) entry.abort.abort();
  delete http.requests[handle];
});

}  // namespace

namespace platform {

int StartHttpRequest(const HttpRequest& request) {
  return web_http_start(request.method.c_str(), request.url.c_str(), request.contentType.c_str(),
                        reinterpret_cast<const uint8_t*>(request.body.data()), static_cast<int>(request.body.size()),
                        static_cast<int>(request.timeoutMs), static_cast<int>(request.maxAnswerBytes));
}

HttpAnswer PollHttpRequest(int handle) {
  HttpAnswer answer;
  const int length = web_http_state(handle);
  if (length == -1) return answer;
  answer.done = true;
  if (length == -2) {
    answer.error = "no such request";
    return answer;
  }
  std::string bytes(static_cast<size_t>(length), '\0');
  char error[256] = {};
  answer.status = web_http_take(handle, reinterpret_cast<uint8_t*>(bytes.data()), error, sizeof error);
  answer.body = std::move(bytes);
  answer.error = error;
  return answer;
}

void CancelHttpRequest(int handle) { web_http_forget(handle); }

// The page was served by a server; a path alone goes back to it.
bool HttpHasOrigin() { return true; }

// The page's requests end with it; nothing is left to stop.
void ShutdownHttp() {}

}  // namespace platform
