#include "tests/platform_inet/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "platform/inet/Inet.h"
#include "tests/support/WaitUntil.h"

namespace {

int BindOnLoopback(int& port, bool listening) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (listening) listen(fd, 16);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
  m_listen = BindOnLoopback(m_port, true);
  m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  m_stop = true;
  m_acceptThread.join();
  for (auto& t : m_workers) t.join();
  close(m_listen);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<LoopbackRequest> LoopbackServer::Requests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

LoopbackReply LoopbackServer::Ok(const std::string& body, int status, const std::string& extraHeaders) {
  LoopbackReply r;
  r.raw = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
  return r;
}

int LoopbackServer::UnusedPort() {
  // The port stays bound without listening until the test program ends: connections to it are refused,
  // and no server of a test running beside it can be given the same port meanwhile.
  int port = 0;
  BindOnLoopback(port, false);
  return port;
}

void LoopbackServer::AcceptLoop() {
  while (!m_stop) {
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept(m_listen, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workers.emplace_back([this, fd] { Serve(fd); });
  }
}

void LoopbackServer::HoldOpen(int fd, int trickleMs) {
  auto next = std::chrono::steady_clock::now();
  char buf[256];
  while (!m_stop) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && recv(fd, buf, sizeof buf, MSG_DONTWAIT) == 0) return;  // the client hung up
    if (trickleMs <= 0 || std::chrono::steady_clock::now() < next) continue;
    if (send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
    next += std::chrono::milliseconds(trickleMs);
  }
}

void LoopbackServer::Serve(int fd) {
  std::string data;
  char buf[4096];
  std::size_t headEnd = std::string::npos;
  const auto deadline = std::chrono::steady_clock::now() + testwait::kLimit;
  while (headEnd == std::string::npos && data.size() < 65536 && !m_stop && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    headEnd = data.find("\r\n\r\n");
  }
  if (headEnd == std::string::npos) {
    close(fd);
    return;
  }
  LoopbackRequest req;
  const std::string head = data.substr(0, headEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const auto s1 = first.find(' ');
  const auto s2 = first.find(' ', s1 + 1);
  req.method = first.substr(0, s1);
  req.target = first.substr(s1 + 1, s2 - s1 - 1);
  while (lineEnd != std::string::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    req.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  req.body = data.substr(headEnd + 4);
  const std::size_t want = req.headers.count("content-length") ? std::strtoul(req.headers["content-length"].c_str(), nullptr, 10) : 0;
  while (req.body.size() < want && !m_stop && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    req.body.append(buf, static_cast<std::size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(req);
  }
  const LoopbackReply reply = m_handler(req);
  for (int waited = 0; waited < reply.stallBeforeMs && !m_stop; waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SendAll(fd, reply.raw);
  if (reply.trickleMs > 0 || reply.holdOpen) {
    HoldOpen(fd, reply.trickleMs);
    close(fd);
    return;
  }
  shutdown(fd, SHUT_WR);
  // Let the client read everything before the socket goes away.
  pollfd p{fd, POLLIN, 0};
  poll(&p, 1, 200);
  close(fd);
}

StopTiming TimeStop(const std::function<void()>& work, std::atomic<bool>& stop) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> returned{false};
  StopTiming timing;
  std::thread worker([&] {
    const auto started = Clock::now();
    work();
    timing.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    returned = true;
  });
  // A window for the work to end wrongly by itself, not a wait for anything to happen.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  timing.endedBeforeStop = returned.load();
  stop = true;
  timing.endedAfterStop = testwait::Until([&] { return returned.load(); });
  worker.join();
  return timing;
}

std::chrono::milliseconds SessionTimeOut() {
  CInternetSession session("TimeOut");
  DWORD receiveMs = 0, lowSpeedMs = 0;
  session.QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, receiveMs);
  session.QueryOption(INTERNET_OPTION_LOW_SPEED_TIME, lowSpeedMs);
  return std::chrono::milliseconds(std::min(receiveMs, lowSpeedMs));
}
