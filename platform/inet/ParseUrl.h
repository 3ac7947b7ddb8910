// Splitting of an address into service, server, object and port.
#pragma once

#include <string>

#include "platform/inet/InetDefs.h"

// Splits an http or https address; the object is the path with its query ("/" when empty).
// Any other scheme or an address that does not parse gives FALSE with service AFX_INET_SERVICE_UNK.
PLATFORM_API BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server, std::string& object,
                              INTERNET_PORT& port);
