#include "platform/inet/HttpConnection.h"

#include <utility>

#include "platform/inet/InternetException.h"

namespace {
const char* VerbName(int verb) {
  static const char* const kNames[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  return verb >= 0 && verb < 7 ? kNames[verb] : "GET";
}
}  // namespace

CHttpConnection::CHttpConnection(bool secure, std::string server, INTERNET_PORT port, TransferOptions options,
                                 DWORD_PTR context)
    : m_secure(secure), m_server(std::move(server)), m_port(port), m_options(std::move(options)),
      m_context(context) {}

CHttpConnection::~CHttpConnection() = default;

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCSTR object, LPCSTR referer, DWORD_PTR context,
                                        LPCSTR* acceptTypes, LPCSTR version, DWORD flags) {
  return OpenRequest(VerbName(verb), object, referer, context, acceptTypes, version, flags);
}

CHttpFile* CHttpConnection::OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer, DWORD_PTR context,
                                        LPCSTR*, LPCSTR, DWORD flags) {
  std::string path = object && *object ? object : "/";
  if (path[0] != '/') path.insert(path.begin(), '/');
  // The object is a path on this server, never a new address.
  if (path.find_first_of(" \r\n") != std::string::npos)
    throw CInternetException(ERROR_INTERNET_INVALID_URL, context);
  const bool secure = m_secure || (flags & INTERNET_FLAG_SECURE);
  const bool ipv6 = m_server.find(':') != std::string::npos;
  std::string url = std::string(secure ? "https://" : "http://") + (ipv6 ? "[" : "") + m_server +
                    (ipv6 ? "]" : "") + ":" + std::to_string(m_port) + path;
  auto* file = new CHttpFile(url, verb ? verb : "GET", m_options, context ? context : m_context);
  if (referer && *referer) file->AddRequestHeaders((std::string("Referer: ") + referer).c_str());
  return file;
}
