// "ttsmp3taginfo.dat" as a damaged disk or another program may leave it: loaded by the speech
// page's table and turned into the texts of its rows.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "pages/SpeechClipRows.h"
#include "pages/SpeechClipTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::string path = "/tmp/orv_speech_rows_fuzz_" + std::to_string(getpid()) + ".dat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  SpeechClipTable table;
  const int count = table.Load(path);
  if (count < 0 || count > SpeechClipTable::kCapacity || count != table.Count()) __builtin_trap();
  for (int i = 0; i < table.Count(); ++i) {
    if (SpeechRowTexts(table.At(i)).size() != 12) __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
