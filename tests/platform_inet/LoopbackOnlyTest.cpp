// The fuzz targets' guard, over the real HTTP layer: a reply that redirects to another host, by name or
// by address, ends at the guard at once, and nothing but this machine's server is reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/platform_inet/LoopbackOnly.h"
#include "platform/inet/Inet.h"
#include "tests/platform_inet/LoopbackServer.h"

namespace {

// Whether opening the address failed.
bool OpenFails(const std::string& url) {
  CInternetSession session("LoopbackOnlyTest");
  try {
    std::unique_ptr<CHttpFile> file(session.OpenURL(url.c_str()));
  } catch (const CInternetException&) {
    return true;
  }
  return false;
}

TEST(LoopbackOnly, RedirectToAnotherHostOpensNoSocket) {
  const struct {
    const char* what;
    const char* location;
    int names, connections;  // what the guard refuses
  } cases[] = {
      {"a name", "http://far.example/next", 1, 0},
      {"an IPv4 address", "http://192.0.2.7:8080/next", 0, 1},
      {"an IPv6 address", "http://[2001:db8::7]/next", 0, 1},
      {"a name over TLS", "https://far.example/next", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const LoopbackRequest&) {
      return LoopbackServer::Ok("moved", 302, std::string("Location: ") + c.location + "\r\n");
    });
    const int names = LoopbackOnlyRefusedNames(), connections = LoopbackOnlyRefusedConnections();
    EXPECT_TRUE(OpenFails(server.Url("/start")));
    EXPECT_EQ(LoopbackOnlyRefusedNames() - names, c.names);
    EXPECT_EQ(LoopbackOnlyRefusedConnections() - connections, c.connections);
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

// A proxy on this machine would take a redirect anywhere: the guard takes the proxy settings away.
TEST(LoopbackOnly, NoProxyCarriesARedirect) {
  LoopbackServer proxy([](const LoopbackRequest&) { return LoopbackServer::Ok("from the proxy"); });
  LoopbackServer server([](const LoopbackRequest&) {
    return LoopbackServer::Ok("moved", 302, "Location: http://far.example/next\r\n");
  });
  for (const char* name : {"http_proxy", "ALL_PROXY"}) setenv(name, proxy.Url("").c_str(), 1);
  LoopbackOnlyDropProxies();
  EXPECT_TRUE(OpenFails(server.Url("/start")));
  EXPECT_TRUE(proxy.Requests().empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The loopback names and addresses themselves pass: the server is reached by each.
TEST(LoopbackOnly, LoopbackNamesAndAddressesPass) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackServer::Ok("here"); });
  const std::string port = std::to_string(server.Port());
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    CInternetSession session("LoopbackOnlyTest");
    std::unique_ptr<CHttpFile> file(session.OpenURL(("http://" + host + ":" + port + "/x").c_str()));
    char body[8] = {};
    EXPECT_EQ(file->Read(body, sizeof body), 4u);
    EXPECT_EQ(std::string(body), "here");
  }
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
