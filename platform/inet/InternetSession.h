// An internet session: options that its connections and requests share.
#pragma once

#include <string>

#include "platform/inet/CurlTransfer.h"
#include "platform/inet/HttpConnection.h"
#include "platform/inet/HttpFile.h"

class PLATFORM_API CInternetSession {
 public:
  explicit CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1,
                            DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, LPCSTR proxyName = nullptr,
                            LPCSTR proxyBypass = nullptr, DWORD flags = 0);
  virtual ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  BOOL SetOption(DWORD option, DWORD value, DWORD flags = 0);
  BOOL QueryOption(DWORD option, DWORD& value) const;
  // Requests opened afterwards break off within a poll step of the flag being set, also while a
  // read waits for bytes. The flag must outlive them.
  void SetCancelFlag(const std::atomic<bool>* cancel) { m_options.cancel = cancel; }

  // Opens an http or https address and waits for the reply head; the caller owns the file.
  // Any other scheme is refused. Throws CInternetException when the request fails.
  CHttpFile* OpenURL(LPCSTR url, DWORD_PTR context = 1, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
                     LPCSTR headers = nullptr, DWORD headersLength = static_cast<DWORD>(-1));
  // The caller owns the connection.
  CHttpConnection* GetHttpConnection(LPCSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                     LPCSTR userName = nullptr, LPCSTR password = nullptr);
  CHttpConnection* GetHttpConnection(LPCSTR server, DWORD flags, INTERNET_PORT port,
                                     LPCSTR userName = nullptr, LPCSTR password = nullptr);
  void Close() {}
  DWORD_PTR GetContext() const { return m_context; }

 private:
  TransferOptions m_options;
  DWORD_PTR m_context;
};

// Breaks off every transfer of the process, running or started later, with
// ERROR_INTERNET_OPERATION_CANCELLED: a program that is ending lets its workers return at once
// instead of waiting for slow servers. False lets transfers run again.
PLATFORM_API void InternetAbortTransfers(bool abort = true);
