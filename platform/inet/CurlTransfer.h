// One HTTP exchange driven step by step, so that the body is read as it arrives
// instead of being gathered whole. Used by the internet classes only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct TransferOptions {
  DWORD connectTimeoutMs = 30000;
  DWORD connectRetries = 0;
  DWORD receiveTimeoutMs = 30000;
  // The whole exchange, from the request to the end of the body; 0 for no limit.
  DWORD totalTimeoutMs = 30 * 60 * 1000;
  // Fewer than lowSpeedBytes arriving in any lowSpeedTimeMs (while the reader keeps up) ends the
  // exchange as a time-out: a server that trickles cannot hold a reader for hours.
  DWORD lowSpeedBytes = 10 * 1024;
  DWORD lowSpeedTimeMs = 30000;
  // Set, it breaks the exchange off within one poll step, also in the middle of a read.
  const std::atomic<bool>* cancel = nullptr;
  std::string agent;
  bool direct = false;  // no proxy at all
};

class CurlTransfer {
 public:
  CurlTransfer(std::string url, std::string method, TransferOptions options);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Header lines separated by CR LF or LF; empty lines are skipped.
  void AddHeaders(const std::string& block);
  void SetBody(std::vector<char> body);

  // Sends the request and waits for the reply head. Returns 0 or an ERROR_INTERNET_* code.
  DWORD Start();

  // Copies up to count bytes of the body; 0 at its end. Throws CInternetException on a time-out
  // or when the exchange cannot go on; a connection that closes early ends the body and is kept
  // in BrokenError().
  std::size_t Read(void* buffer, std::size_t count);
  DWORD BrokenError() const { return m_brokenError; }

  long StatusCode() const;
  // The value of the named header of the final reply; false when it is missing.
  bool Header(const std::string& name, std::string& value) const;
  const std::string& RawHeaders() const { return m_rawHeaders; }

 private:
  static std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* self);
  static int OnProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
  void Setup();
  void Cleanup();
  bool HeadComplete() const;
  DWORD StartOnce();
  void Pump();
  void Resume();
  void Touch() { m_lastActivity = std::chrono::steady_clock::now(); }
  bool Cancelled() const;
  bool TooSlow(std::chrono::steady_clock::time_point now);
  void RestartSpeedWindow();

  std::string m_url;
  std::string m_method;
  TransferOptions m_options;
  std::vector<std::string> m_headerLines;
  std::vector<char> m_body;
  void* m_easy = nullptr;
  void* m_multi = nullptr;
  void* m_headerList = nullptr;
  std::vector<char> m_buffer;  // body bytes received and not yet read
  std::size_t m_bufferPos = 0;
  bool m_paused = false;
  bool m_gotBody = false;
  bool m_done = false;
  int m_result = 0;  // CURLcode of a finished exchange
  DWORD m_brokenError = 0;
  std::string m_rawHeaders;  // header block of the latest reply
  bool m_headBlockEnded = false;
  long m_status = 0;
  std::chrono::steady_clock::time_point m_lastActivity;
  long long m_lastDl = 0;
  long long m_lastUl = 0;
  std::chrono::steady_clock::time_point m_started;
  std::chrono::steady_clock::time_point m_windowStart;
  long long m_windowBytes = 0;  // bytes moved when the speed window began
};
