// Whole HTTP replies from a hostile server: the status line and headers, redirects, the body read
// as blocks and as lines. Every reply ends in a body, a refusal or an exception, within limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzReplyServer.h"
#include "platform/inet/Inet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReplyServer& server = FuzzReplyServer::Instance();
  server.SetReply(data, size);
  CInternetSession session("fuzz");
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 2000);
  session.SetOption(INTERNET_OPTION_TOTAL_TIMEOUT, 5000);
  for (const bool lines : {true, false}) {
    try {
      std::unique_ptr<CHttpFile> file(session.OpenURL(server.Url(lines ? "/lines" : "/blocks").c_str()));
      DWORD number = 0;
      std::string text;
      file->QueryInfoStatusCode(number);
      file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, number);
      for (DWORD level : {HTTP_QUERY_CONTENT_TYPE, HTTP_QUERY_LOCATION, HTTP_QUERY_RAW_HEADERS_CRLF})
        file->QueryInfo(level, text);
      if (lines) {
        std::string line;
        for (int i = 0; i < 4096 && file->ReadString(line); ++i) {}
      } else {
        char block[4096];
        for (int i = 0; i < 1024 && file->Read(block, sizeof block) > 0; ++i) {}
      }
      file->GetTransferError();
    } catch (const CInternetException&) {
    }
  }
  return 0;
}
