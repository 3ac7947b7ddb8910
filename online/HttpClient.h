// Text and binary requests into memory, each with a session of its own.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/Types.h"

class CHttpClient {
 public:
  // Replies larger than these are refused rather than held.
  static constexpr std::size_t kMaxTextReply = 16u << 20;
  static constexpr int kMaxBinaryReply = 128 << 20;

  CHttpClient() = default;
  virtual ~CHttpClient() = default;

  // The reply with CR LF after every line; empty on failure.
  std::string GetText(const char* url);
  // The reply with its lines joined; empty on failure.
  std::string GetTextJoined(const char* url);
  // As GetText with a Referer chosen by mode; nothing is requested when mode is 0 or less.
  std::string GetWithReferer(const char* url, int mode);
  // -1 when the request opened, -2 when it could not be opened or broke off, 12 when the
  // buffer could not grow. On success data is a malloc'ed buffer the caller frees.
  int GetBinary(const char* url, BYTE*& data, int& size);
  static std::string Utf8ToAnsi(const char* bytes, int count);

  // Window that gets PN_DOWNLOAD_PROGRESS from GetBinary; null for none.
  HWND m_hProgressWnd = nullptr;
  // Set, it breaks the transfer off at once, also while a read waits for the server; the
  // transfer then counts as no reply.
  const std::atomic<bool>* m_pCancel = nullptr;

 private:
  bool Cancelled() const { return m_pCancel != nullptr && m_pCancel->load(); }
  std::string FetchLines(const char* url, DWORD flags, const std::string& headers, const char* separator);
};
