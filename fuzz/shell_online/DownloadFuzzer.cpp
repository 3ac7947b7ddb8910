// A whole-file download against a server that answers with the fuzz input: the file left behind
// never holds more than the server sent.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "../platform_inet/FuzzReplyServer.h"
#include "online/HttpTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReplyServer& server = FuzzReplyServer::Instance();
  server.SetReply(data, size);
  static const std::string path = "/tmp/orv_download_fuzz_" + std::to_string(getpid()) + ".zip";
  std::remove(path.c_str());
  CHttpTransfer transfer;
  const int whole = transfer.DownloadToFile(server.Url("/update/Orvane.zip").c_str(), path.c_str());
  struct stat st {};
  const bool saved = stat(path.c_str(), &st) == 0;
  if (saved && static_cast<std::size_t>(st.st_size) > size) __builtin_trap();
  if (whole == 1 && !saved) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
