// A server and port of one session, from which requests are opened.
#pragma once

#include <string>

#include "platform/inet/CurlTransfer.h"
#include "platform/inet/HttpFile.h"

class PLATFORM_API CHttpConnection {
 public:
  enum { HTTP_VERB_POST = 0, HTTP_VERB_GET = 1, HTTP_VERB_HEAD = 2, HTTP_VERB_PUT = 3, HTTP_VERB_LINK = 4,
         HTTP_VERB_DELETE = 5, HTTP_VERB_UNLINK = 6 };

  CHttpConnection(bool secure, std::string server, INTERNET_PORT port, TransferOptions options,
                  DWORD_PTR context);
  virtual ~CHttpConnection();

  // The caller owns the request; it goes out with SendRequest or SendRequestEx.
  CHttpFile* OpenRequest(int verb, LPCSTR object, LPCSTR referer = nullptr, DWORD_PTR context = 1,
                         LPCSTR* acceptTypes = nullptr, LPCSTR version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
  CHttpFile* OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer = nullptr, DWORD_PTR context = 1,
                         LPCSTR* acceptTypes = nullptr, LPCSTR version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
  void Close() {}

 private:
  bool m_secure;
  std::string m_server;
  INTERNET_PORT m_port;
  TransferOptions m_options;
  DWORD_PTR m_context;
};
