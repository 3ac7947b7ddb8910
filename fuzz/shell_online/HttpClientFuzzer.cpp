// The HTTP client's text and binary requests against a server that answers with the fuzz input:
// lines joined or ended with CR LF, code page conversion, and the binary buffer's growth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../platform_inet/FuzzReplyServer.h"
#include "online/HttpClient.h"
#include "program/Globals.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReplyServer& server = FuzzReplyServer::Instance();
  server.SetReply(data, size);
  const std::string url = server.Url("/mp3web/testjson/dict_json.asp");
  CHttpClient client;
  for (const int local : {0, 1}) {
    g_bLocalTestMode = local;
    client.GetText(url.c_str());
  }
  client.GetTextJoined(url.c_str());
  client.GetWithReferer(url.c_str(), 3);
  BYTE* body = nullptr;
  int length = 0;
  client.GetBinary(url.c_str(), body, length);
  std::free(body);
  return 0;
}
