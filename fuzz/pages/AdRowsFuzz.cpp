// "tollevinfo.dat" as it may lie in the program folder: the records the page keeps and the row
// texts it makes of each, as loaded and as just taken in.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "clips/ClipListFile.h"
#include "pages/ProducedAdRows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static auto table = std::make_unique<TextClipRecord[]>(kClipTableSize);
  const std::string path = "/tmp/orv_pages_fuzz_" + std::to_string(getpid()) + ".dat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const int count = LoadClipList(path.c_str(), table.get(), kClipTableSize,
                                 [](TextClipRecord& r) { return IsListedAdKind(r.clip.kind); });
  Mp3FirstFrame coding;
  coding.versionIndex = size > 0 ? static_cast<std::int8_t>(data[0]) : 0;
  coding.vbrKind = size > 1 ? static_cast<std::int8_t>(data[1]) : 0;
  coding.layerIndex = size > 2 ? static_cast<std::int8_t>(data[2]) : 0;
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    for (const std::string& text : MakeAdRowTexts(table[i], i, nullptr)) total += text.size();
    for (const std::string& text : MakeAdRowTexts(table[i], i, &coding)) total += text.size();
  }
  std::remove(path.c_str());
  return total > 0 ? 0 : 0;
}
