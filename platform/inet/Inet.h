// The internet module: HTTP and HTTPS sessions, connections, requests and address helpers.
#pragma once

#include "platform/inet/HttpConnection.h"
#include "platform/inet/HttpFile.h"
#include "platform/inet/InetDefs.h"
#include "platform/inet/InternetException.h"
#include "platform/inet/InternetSession.h"
#include "platform/inet/ParseUrl.h"
