/*
 * Validates and escapes text that the catalogue server supplies, namely addresses and picture ids,
 * and cuts an address down to its origin.
 */
#include "webdata/WebNames.h"

#include <cctype>
#include <cstdio>

#include "platform/inet/Inet.h"

namespace {

// The c < 0x80 test keeps the locale-dependent std::isalnum from accepting non-ASCII letters.
bool IsAsciiAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }

}  // namespace

bool IsWebAddress(const std::string& url) {
  for (unsigned char c : url) {
    // Rejects control bytes, space, DEL and any non-ASCII byte before parsing.
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  DWORD service = 0;
  std::string server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(url.c_str(), service, server, object, port)) return false;
  // Any other scheme, or an address without a host, is refused.
  return (service == AFX_INET_SERVICE_HTTP || service == AFX_INET_SERVICE_HTTPS) && !server.empty();
}

bool IsPictureId(const std::string& id) {
  if (id.empty() || id.size() > 15) return false;
  for (unsigned char c : id) {
    if (!IsAsciiAlnum(c) && c != '_' && c != '-') return false;
  }
  return true;
}

std::string EscapeUrlPart(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      // Writes '%', two upper-case hex digits and a terminator, which fit escaped[4]; for example,
      // a space becomes "%20".
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string WebOrigin(const std::string& url) {
  if (!IsWebAddress(url)) return {};
  const std::size_t scheme = url.find("://");
  const std::size_t path = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, path);
}
