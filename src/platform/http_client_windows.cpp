// HTTP requests with the system's WinHTTP (no library of ours beside Varnex.exe; TLS is the
// system's), each on a thread of its own: the game's thread only hands requests over and picks
// answers up, so a slow or absent server never holds a frame up. Departure: the game talks to
// the world table's server.
#include <windows.h>
#include <winhttp.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace {

// One request's slot. The request thread sets done when its answer is in. Cancel or shutdown set
// forgotten while it still runs, so the thread then erases the slot instead of storing the answer.
struct Entry {
  bool done = false;
  bool forgotten = false;
  platform::HttpAnswer answer;
};

// Made once and never destroyed: request threads may outlive the game's own end.
struct HttpState {
  // Guards nextHandle and entries, which are shared by the game's thread and every request thread.
  std::mutex lock;
  int nextHandle = 1;
  std::map<int, Entry> entries;
  // Null if WinHttpOpen failed; StartHttpRequest then refuses every request with handle 0.
  HINTERNET session = nullptr;
};

// A reference to the pointer, so ShutdownHttp can reach the state without creating it.
HttpState*& Instance() {
  static HttpState* instance = nullptr;
  return instance;
}

// Made at the first request, on the game's thread.
HttpState* State() {
  HttpState*& s = Instance();
  if (s != nullptr) return s;
  s = new HttpState;
  s->session = WinHttpOpen(L"Varnex", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  return s;
}

// Converts in two passes: the first call only measures, the second fills. Input that cannot be
// converted gives an empty string, which Exchange treats as no address.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// Closes the WinHTTP handles of one exchange, whichever were opened.
struct Handles {
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Handles() {
    if (request != nullptr) WinHttpCloseHandle(request);
    if (connection != nullptr) WinHttpCloseHandle(connection);
  }
};

// Reads GetLastError at once, so it must be called right after the failing WinHTTP call, before
// anything else can overwrite the code.
std::string Failure(const char* what) { return std::string(what) + " (error " + std::to_string(GetLastError()) + ")"; }

platform::HttpAnswer Exchange(HINTERNET session, const platform::HttpRequest& r) {
  platform::HttpAnswer answer;
  answer.done = true;
  if (session == nullptr) {
    answer.error = "WinHTTP is not available";
    return answer;
  }
  std::wstring url = Wide(r.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Nonzero lengths with null pointers make WinHttpCrackUrl point these parts into url itself.
  // That is why host and path are copied out below while url is still alive.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
    answer.error = "not a web address";
    return answer;
  }
  // Only http(s): the address comes from the settings file.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    answer.error = "not an http or https address";
    return answer;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";
  // The destructor closes whichever handles were opened, request before connection, on every
  // return below.
  Handles h;
  h.connection = WinHttpConnect(session, host.c_str(), parts.nPort, 0);
  if (h.connection == nullptr) {
    answer.error = Failure("no connection");
    return answer;
  }
  const std::wstring method = Wide(r.method);
  h.request = WinHttpOpenRequest(h.connection, method.c_str(), path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                 WINHTTP_DEFAULT_ACCEPT_TYPES,
                                 parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  if (h.request == nullptr) {
    answer.error = Failure("no request");
    return answer;
  }
  const int timeout = static_cast<int>(r.timeoutMs);
  // The same limit applies to each of resolving, connecting, sending and receiving, not to the
  // exchange as a whole.
  WinHttpSetTimeouts(h.request, timeout, timeout, timeout, timeout);
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  // Redirects are never followed, so a 3xx status comes back as the answer itself.
  WinHttpSetOption(h.request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  const std::wstring headers = r.contentType.empty() ? std::wstring() : L"Content-Type: " + Wide(r.contentType) + L"\r\n";
  // A header length of -1 tells WinHTTP the string ends at its terminating null. The body goes out
  // whole as both the optional data and the total length.
  if (!WinHttpSendRequest(h.request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1),
                          r.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(r.body.data()),
                          static_cast<DWORD>(r.body.size()), static_cast<DWORD>(r.body.size()), 0) ||
      !WinHttpReceiveResponse(h.request, nullptr)) {
    answer.error = Failure("no answer");
    return answer;
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    answer.error = Failure("no status");
    return answer;
  }
  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(h.request, &available)) {
      answer.error = Failure("the answer broke off");
      return answer;
    }
    if (available == 0) break;
    // Checked before each chunk is read. For example, with maxAnswerBytes 1000, 900 bytes read and
    // 200 available, the whole answer becomes an error.
    if (body.size() + available > r.maxAnswerBytes) {
      answer.error = "the answer is larger than expected";
      return answer;
    }
    const size_t at = body.size();
    body.resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(h.request, body.data() + at, available, &read)) {
      answer.error = Failure("the answer broke off");
      return answer;
    }
    // Trims the buffer to what was actually read, which can be less than was announced.
    body.resize(at + read);
  }
  answer.status = static_cast<int>(status);
  answer.body = std::move(body);
  return answer;
}

}  // namespace

namespace platform {

int StartHttpRequest(const HttpRequest& request) {
  HttpState* s = State();
  if (s->session == nullptr) return 0;
  int handle = 0;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    handle = s->nextHandle++;
    // The slot exists before the thread starts, so a poll in between sees the request as still
    // running.
    s->entries[handle] = Entry{};
  }
  // The thread copies the request and keeps only the state pointer. It can run detached past
  // shutdown because the state is never destroyed.
  std::thread([s, handle, request] {
    HttpAnswer answer = Exchange(s->session, request);
    std::lock_guard<std::mutex> guard(s->lock);
    auto entry = s->entries.find(handle);
    if (entry == s->entries.end()) return;
    if (entry->second.forgotten) {
      s->entries.erase(entry);
      return;
    }
    entry->second.done = true;
    entry->second.answer = std::move(answer);
  }).detach();
  return handle;
}

HttpAnswer PollHttpRequest(int handle) {
  HttpState* s = State();
  std::lock_guard<std::mutex> guard(s->lock);
  auto entry = s->entries.find(handle);
  // Forgotten slots count as gone here even while their thread still runs.
  if (entry == s->entries.end() || entry->second.forgotten) {
    HttpAnswer gone;
    gone.done = true;
    gone.error = "no such request";
    return gone;
  }
  // Not finished yet: a default answer. A finished answer is handed over once, because the slot is
  // erased.
  if (!entry->second.done) return HttpAnswer{};
  HttpAnswer answer = std::move(entry->second.answer);
  s->entries.erase(entry);
  return answer;
}

void CancelHttpRequest(int handle) {
  HttpState* s = State();
  std::lock_guard<std::mutex> guard(s->lock);
  auto entry = s->entries.find(handle);
  // An unknown handle is ignored.
  if (entry == s->entries.end()) return;
  // A running exchange ends by its own timeout; its answer is dropped.
  if (entry->second.done) {
    s->entries.erase(entry);
  } else {
    entry->second.forgotten = true;
  }
}

bool HttpHasOrigin() { return false; }

// Running exchanges end by their timeouts on threads of their own; their answers are dropped.
void ShutdownHttp() {
  HttpState* s = Instance();
  if (s == nullptr) return;
  std::lock_guard<std::mutex> guard(s->lock);
  // Finished slots stay in the map, but polls now report them as no such request, and running
  // threads erase their own slots when done.
  for (auto& [handle, entry] : s->entries) entry.forgotten = true;
}

}  // namespace platform
