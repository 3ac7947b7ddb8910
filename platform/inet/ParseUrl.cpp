#include "platform/inet/ParseUrl.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
  std::string Part(CURLUPart part, unsigned flags = 0) const {
    char* value = nullptr;
    if (curl_url_get(h, part, &value, flags) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
  }
};

bool HasScheme(const char* url) {
  const char* colon = std::strstr(url, "://");
  if (!colon) return false;
  for (const char* p = url; p < colon; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-' && *p != '.') return false;
  }
  return colon > url;
}

}  // namespace

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server, std::string& object,
                 INTERNET_PORT& port) {
  serviceType = AFX_INET_SERVICE_UNK;
  server.clear();
  object.clear();
  port = 0;
  if (!url || !HasScheme(url)) return FALSE;
  UrlHandle u;
  if (!u.h || curl_url_set(u.h, CURLUPART_URL, url, 0) != CURLUE_OK) return FALSE;
  const std::string scheme = u.Part(CURLUPART_SCHEME);
  DWORD service;
  if (scheme == "http") {
    service = AFX_INET_SERVICE_HTTP;
  } else if (scheme == "https") {
    service = AFX_INET_SERVICE_HTTPS;
  } else {
    return FALSE;
  }
  const std::string host = u.Part(CURLUPART_HOST);
  const std::string portText = u.Part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (host.empty() || portText.empty()) return FALSE;
  const long number = std::strtol(portText.c_str(), nullptr, 10);
  if (number <= 0 || number > 65535) return FALSE;
  std::string path = u.Part(CURLUPART_PATH);
  if (path.empty()) path = "/";
  const std::string query = u.Part(CURLUPART_QUERY);
  if (!query.empty()) {
    path.push_back('?');
    path.append(query);
  }
  serviceType = service;
  // Square brackets of an IPv6 host are not part of the server name.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    server.assign(host.begin() + 1, host.end() - 1);
  } else {
    server = host;
  }
  object = path;
  port = static_cast<INTERNET_PORT>(number);
  return TRUE;
}
