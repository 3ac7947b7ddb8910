#include "platform/inet/InternetSession.h"

#include <cstring>

#include "platform/inet/InternetException.h"
#include "platform/inet/ParseUrl.h"

CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context, DWORD accessType, LPCSTR, LPCSTR, DWORD)
    : m_context(context) {
  m_options.agent = agent && *agent ? agent : "Orvane";
  m_options.direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
}

CInternetSession::~CInternetSession() = default;

BOOL CInternetSession::SetOption(DWORD option, DWORD value, DWORD) {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: m_options.connectTimeoutMs = value; return TRUE;
    // Retries are bounded whatever the caller asks.
    case INTERNET_OPTION_CONNECT_RETRIES: m_options.connectRetries = value > 5 ? 5 : value; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: m_options.receiveTimeoutMs = value; return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT: return TRUE;
    case INTERNET_OPTION_TOTAL_TIMEOUT: m_options.totalTimeoutMs = value; return TRUE;
    case INTERNET_OPTION_LOW_SPEED_BYTES: m_options.lowSpeedBytes = value; return TRUE;
    case INTERNET_OPTION_LOW_SPEED_TIME: m_options.lowSpeedTimeMs = value; return TRUE;
    default: return FALSE;
  }
}

BOOL CInternetSession::QueryOption(DWORD option, DWORD& value) const {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: value = m_options.connectTimeoutMs; return TRUE;
    case INTERNET_OPTION_CONNECT_RETRIES: value = m_options.connectRetries; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: value = m_options.receiveTimeoutMs; return TRUE;
    case INTERNET_OPTION_TOTAL_TIMEOUT: value = m_options.totalTimeoutMs; return TRUE;
    case INTERNET_OPTION_LOW_SPEED_BYTES: value = m_options.lowSpeedBytes; return TRUE;
    case INTERNET_OPTION_LOW_SPEED_TIME: value = m_options.lowSpeedTimeMs; return TRUE;
    default: return FALSE;
  }
}

CHttpFile* CInternetSession::OpenURL(LPCSTR url, DWORD_PTR context, DWORD, LPCSTR headers,
                                     DWORD headersLength) {
  DWORD service = 0;
  std::string server, object;
  INTERNET_PORT port = 0;
  if (!url || !AfxParseURL(url, service, server, object, port)) {
    throw CInternetException(ERROR_INTERNET_UNRECOGNIZED_SCHEME, context);
  }
  // Every open goes to the server: there is no cache to answer from.
  auto* file = new CHttpFile(url, "GET", m_options, context);
  try {
    if (headers) {
      const int length = headersLength == static_cast<DWORD>(-1) ? -1 : static_cast<int>(headersLength);
      file->AddRequestHeaders(headers, 0, length);
    }
    file->SendRequest();
  } catch (...) {
    delete file;
    throw;
  }
  return file;
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, INTERNET_PORT port, LPCSTR, LPCSTR) {
  return GetHttpConnection(server, 0, port);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, DWORD flags, INTERNET_PORT port, LPCSTR,
                                                     LPCSTR) {
  if (!server || !*server || std::strpbrk(server, "/\\@ \r\n"))
    throw CInternetException(ERROR_INTERNET_INVALID_URL, m_context);
  const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  return new CHttpConnection(secure, server, port, m_options, m_context);
}
