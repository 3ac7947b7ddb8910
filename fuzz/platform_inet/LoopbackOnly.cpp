// Keeps a fuzz run on this machine whatever a reply names: a redirect to another host ends in a
// failed look-up or a refused connection at once, never in a name server's time-out. The look-up and
// connect here stand in for the C library's in the whole program: they are exported from it
// (orv_loopback_only in CMake), so that libcurl, a shared library, calls them.
#include "fuzz/platform_inet/LoopbackOnly.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_refusedNames{0}, g_refusedConnections{0};

bool IsLoopback(const sockaddr* address) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return address->sa_family == AF_UNIX;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result) {
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node && std::strcmp(node, "127.0.0.1") != 0 && std::strcmp(node, "localhost") != 0 &&
      std::strcmp(node, "::1") != 0) {
    ++g_refusedNames;
    return EAI_NONAME;
  }
  addrinfo numeric{};
  if (hints) numeric = *hints;
  numeric.ai_flags |= AI_NUMERICHOST;
  return real(node && std::strcmp(node, "localhost") == 0 ? "127.0.0.1" : node, service, &numeric, result);
}

extern "C" __attribute__((visibility("default"))) int connect(int fd, const sockaddr* address,
                                                              socklen_t length) {
  using Real = int (*)(int, const sockaddr*, socklen_t);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "connect"));
  if (!IsLoopback(address)) {
    ++g_refusedConnections;
    errno = ECONNREFUSED;
    return -1;
  }
  return real(fd, address, length);
}

int LoopbackOnlyRefusedNames() {
  return g_refusedNames;
}
int LoopbackOnlyRefusedConnections() {
  return g_refusedConnections;
}

void LoopbackOnlyDropProxies() {
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(name);
}

namespace {

__attribute__((constructor)) void DropProxiesAtStart() {
  LoopbackOnlyDropProxies();
}

}  // namespace
