// A small HTTP server on 127.0.0.1 for tests that need exact control over a reply:
// broken bodies, stalls, odd headers.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct LoopbackReply {
  std::string raw;        // bytes sent as they are
  int stallBeforeMs = 0;  // silence before the first byte
  int trickleMs = 0;      // after raw, one more byte every trickleMs until the client hangs up
  bool holdOpen = false;  // after raw, silence until the client hangs up
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;
  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();

  int Port() const { return m_port; }
  std::string Url(const std::string& path) const;
  std::vector<LoopbackRequest> Requests();

  // A whole reply with Content-Length.
  static LoopbackReply Ok(const std::string& body, int status = 200, const std::string& extraHeaders = "");
  // A port on which nothing listens.
  static int UnusedPort();

 private:
  void AcceptLoop();
  void Serve(int fd);
  void HoldOpen(int fd, int trickleMs);

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptThread;
  std::mutex m_mutex;
  std::vector<std::thread> m_workers;
  std::vector<LoopbackRequest> m_requests;
};

// How a blocking call answers its stop: work runs on a thread of its own and must not end by
// itself in the 300 ms before stop is set; then it is waited for, up to the tests' wait limit.
// took runs from the start of work to its end, to be held against the time-outs that could have
// ended it instead of the stop.
struct StopTiming {
  bool endedBeforeStop = false;
  bool endedAfterStop = false;
  std::chrono::milliseconds took{0};
};
StopTiming TimeStop(const std::function<void()>& work, std::atomic<bool>& stop);
// The soonest a session's own time-outs end a read from a server that holds the line open (its
// receive time-out and its least-speed window, as a new session has them).
std::chrono::milliseconds SessionTimeOut();
