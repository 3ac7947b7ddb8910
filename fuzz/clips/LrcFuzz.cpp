// Timed text files beside a track: each line of the input, and the input as a whole file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "production/waveview/LrcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static LrcEntry entries[kMaxLrcEntries];
  const std::string text(reinterpret_cast<const char*>(data), size);
  int count = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    ParseLrcLine(text.substr(at, end - at).c_str(), entries, &count, kMaxLrcEntries);
    at = end;
  }
  const std::string path = "/tmp/orv_lrc_fuzz_" + std::to_string(getpid()) + ".lrc";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ReadLrcEntries(path.c_str(), entries, kMaxLrcEntries);
  LrcPathFor(text.c_str());
  std::remove(path.c_str());
  return 0;
}
