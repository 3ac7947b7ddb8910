#include <gtest/gtest.h>

#include "platform/inet/Inet.h"

namespace {

struct UrlCase {
  const char* url;
  BOOL ok;
  DWORD service;
  const char* server;
  const char* object;
  INTERNET_PORT port;
};

TEST(ParseUrl, SplitsHttpAndHttpsAndRefusesEverythingElse) {
  const UrlCase cases[] = {
      {"http://example.test/a/b.dat", TRUE, AFX_INET_SERVICE_HTTP, "example.test", "/a/b.dat", 80},
      {"https://example.test:8443/x?y=1&z=2", TRUE, AFX_INET_SERVICE_HTTPS, "example.test", "/x?y=1&z=2", 8443},
      {"http://127.0.0.1:9000", TRUE, AFX_INET_SERVICE_HTTP, "127.0.0.1", "/", 9000},
      {"http://[::1]:81/p", TRUE, AFX_INET_SERVICE_HTTP, "::1", "/p", 81},
      {"HTTP://Example.test/", TRUE, AFX_INET_SERVICE_HTTP, "Example.test", "/", 80},
      {"ftp://example.test/a", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"file:///etc/passwd", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"example.test/a", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    DWORD service = 12345;
    std::string server = "old", object = "old";
    INTERNET_PORT port = 1;
    EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok);
    EXPECT_EQ(service, c.service);
    EXPECT_EQ(server, c.server);
    EXPECT_EQ(object, c.object);
    EXPECT_EQ(port, c.port);
  }
}

}  // namespace
