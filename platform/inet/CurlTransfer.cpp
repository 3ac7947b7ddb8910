#include "platform/inet/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/inet/InetDefs.h"
#include "platform/inet/InternetSession.h"
#include "platform/inet/InternetException.h"

namespace {

// A reader that falls behind pauses the exchange instead of letting the buffer grow.
constexpr std::size_t kHighWater = 256 * 1024;
constexpr long kMaxRedirects = 10;
constexpr int kPollMs = 50;

std::atomic<bool> g_abortAll{false};

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD MapError(int code) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_INTERNET_OPERATION_CANCELLED;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

CurlTransfer::CurlTransfer(std::string url, std::string method, TransferOptions options)
    : m_url(std::move(url)), m_method(std::move(method)), m_options(std::move(options)) {
  GlobalInit();
}

CurlTransfer::~CurlTransfer() { Cleanup(); }

void CurlTransfer::AddHeaders(const std::string& block) {
  std::size_t pos = 0;
  while (pos < block.size()) {
    auto end = block.find('\n', pos);
    if (end == std::string::npos) end = block.size();
    std::string line = Trim(block.substr(pos, end - pos));
    // A header line never carries a line break of its own into the request.
    if (!line.empty() && line.find('\r') == std::string::npos) m_headerLines.push_back(line);
    pos = end + 1;
  }
}

void InternetAbortTransfers(bool abort) { g_abortAll = abort; }

void CurlTransfer::SetBody(std::vector<char> body) { m_body = std::move(body); }

void CurlTransfer::Setup() {
  auto* easy = curl_easy_init();
  auto* multi = curl_multi_init();
  m_easy = easy;
  m_multi = multi;
  if (!easy || !multi) return;
  curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeoutMs));
  // The local machine is never reached through a proxy.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, m_options.direct ? "*" : "127.0.0.1,localhost,::1");
  if (!m_options.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, m_options.agent.c_str());
  curl_slist* list = nullptr;
  for (const auto& line : m_headerLines) list = curl_slist_append(list, line.c_str());
  m_headerList = list;
  if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  if (m_method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (m_method == "POST" || m_method == "PUT") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_body.empty() ? "" : m_body.data());
    if (m_method == "PUT") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
  } else if (m_method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_method.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_multi_add_handle(multi, easy);
}

DWORD CurlTransfer::Start() {
  DWORD error = 0;
  for (DWORD attempt = 0; attempt <= m_options.connectRetries; ++attempt) {
    error = StartOnce();
    const bool connectFailed = (error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_TIMEOUT) &&
                               m_rawHeaders.empty();
    if (!connectFailed) break;
  }
  return error;
}

void CurlTransfer::Cleanup() {
  auto* easy = static_cast<CURL*>(m_easy);
  auto* multi = static_cast<CURLM*>(m_multi);
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
  if (m_headerList) curl_slist_free_all(static_cast<curl_slist*>(m_headerList));
  m_easy = m_multi = m_headerList = nullptr;
}

bool CurlTransfer::HeadComplete() const {
  if (!m_headBlockEnded) return false;
  // A redirect with a target is followed: its head is not the one the caller waits for.
  if (m_status >= 300 && m_status < 400) {
    std::string location;
    return !Header("Location", location);
  }
  return m_status >= 200;
}

DWORD CurlTransfer::StartOnce() {
  Cleanup();
  m_buffer.clear();
  m_bufferPos = 0;
  m_paused = m_gotBody = m_done = m_headBlockEnded = false;
  m_result = CURLE_OK;
  m_status = 0;
  m_brokenError = 0;
  m_rawHeaders.clear();
  m_lastDl = m_lastUl = 0;
  Setup();
  if (!m_easy || !m_multi) return ERROR_INTERNET_OUT_OF_HANDLES;
  Touch();
  m_started = m_lastActivity;
  RestartSpeedWindow();
  while (!m_done && !m_gotBody && !HeadComplete()) Pump();
  if (m_done && m_result != CURLE_OK && !HeadComplete()) return MapError(m_result);
  return 0;
}

bool CurlTransfer::Cancelled() const {
  return g_abortAll.load() || (m_options.cancel != nullptr && m_options.cancel->load());
}

void CurlTransfer::RestartSpeedWindow() {
  m_windowStart = std::chrono::steady_clock::now();
  m_windowBytes = m_lastDl + m_lastUl;
}

bool CurlTransfer::TooSlow(std::chrono::steady_clock::time_point now) {
  if (m_options.lowSpeedTimeMs == 0 || now - m_windowStart < std::chrono::milliseconds(m_options.lowSpeedTimeMs))
    return false;
  const long long moved = m_lastDl + m_lastUl - m_windowBytes;
  if (moved < static_cast<long long>(m_options.lowSpeedBytes)) return true;
  RestartSpeedWindow();
  return false;
}

void CurlTransfer::Pump() {
  if (Cancelled()) {
    m_done = true;
    m_result = CURLE_ABORTED_BY_CALLBACK;
    return;
  }
  auto* multi = static_cast<CURLM*>(m_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg == CURLMSG_DONE) {
      m_done = true;
      m_result = msg->data.result;
    }
  }
  if (m_done) return;
  if (running == 0 && !m_paused) {
    m_done = true;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  auto limit = std::chrono::milliseconds(m_options.receiveTimeoutMs);
  if (m_status == 0) limit += std::chrono::milliseconds(m_options.connectTimeoutMs);
  const bool pastDeadline =
      m_options.totalTimeoutMs != 0 && now - m_started > std::chrono::milliseconds(m_options.totalTimeoutMs);
  if (now - m_lastActivity > limit || pastDeadline || TooSlow(now)) {
    m_done = true;
    m_result = CURLE_OPERATION_TIMEDOUT;
    return;
  }
  curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
}

void CurlTransfer::Resume() {
  m_paused = false;
  Touch();
  // The time the exchange waited for its reader says nothing about the server's speed.
  RestartSpeedWindow();
  curl_easy_pause(static_cast<CURL*>(m_easy), CURLPAUSE_CONT);
}

std::size_t CurlTransfer::Read(void* buffer, std::size_t count) {
  if (!m_easy) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  while (m_bufferPos >= m_buffer.size()) {
    m_buffer.clear();
    m_bufferPos = 0;
    if (m_paused) {
      Resume();
      continue;
    }
    if (m_done) {
      if (m_result == CURLE_OK) return 0;
      if (m_result == CURLE_OPERATION_TIMEDOUT) throw CInternetException(ERROR_INTERNET_TIMEOUT);
      m_brokenError = MapError(m_result);
      return 0;
    }
    Pump();
  }
  const std::size_t n = std::min(count, m_buffer.size() - m_bufferPos);
  std::memcpy(buffer, m_buffer.data() + m_bufferPos, n);
  m_bufferPos += n;
  return n;
}

long CurlTransfer::StatusCode() const { return m_status; }

bool CurlTransfer::Header(const std::string& name, std::string& value) const {
  bool found = false;
  std::size_t pos = m_rawHeaders.find('\n');  // past the status line
  while (pos != std::string::npos && pos + 1 < m_rawHeaders.size()) {
    const std::size_t start = pos + 1;
    pos = m_rawHeaders.find('\n', start);
    const std::string line =
        m_rawHeaders.substr(start, (pos == std::string::npos ? m_rawHeaders.size() : pos) - start);
    const auto colon = line.find(':');
    if (colon == std::string::npos || !SameName(Trim(line.substr(0, colon)), name)) continue;
    value = Trim(line.substr(colon + 1));
    found = true;
  }
  return found;
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const std::size_t bytes = size * n;
  if (t->m_buffer.size() - t->m_bufferPos >= kHighWater) {
    t->m_paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->m_bufferPos > 0) {
    t->m_buffer.erase(t->m_buffer.begin(), t->m_buffer.begin() + static_cast<std::ptrdiff_t>(t->m_bufferPos));
    t->m_bufferPos = 0;
  }
  t->m_buffer.insert(t->m_buffer.end(), data, data + bytes);
  t->m_gotBody = true;
  t->Touch();
  return bytes;
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const std::size_t bytes = size * n;
  const std::string line(data, bytes);
  t->Touch();
  if (line.rfind("HTTP/", 0) == 0) {
    t->m_rawHeaders = line;
    t->m_headBlockEnded = false;
    const auto space = line.find(' ');
    t->m_status = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
  } else if (line == "\r\n" || line == "\n") {
    t->m_headBlockEnded = true;
  } else if (t->m_rawHeaders.size() < 64 * 1024) {
    t->m_rawHeaders += line;
  }
  return bytes;
}

int CurlTransfer::OnProgress(void* self, long long, long long dlNow, long long, long long ulNow) {
  auto* t = static_cast<CurlTransfer*>(self);
  if (t->Cancelled()) return 1;
  if (dlNow != t->m_lastDl || ulNow != t->m_lastUl) {
    t->m_lastDl = dlNow;
    t->m_lastUl = ulNow;
    t->Touch();
  }
  return 0;
}
