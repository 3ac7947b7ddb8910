#include <cstdint>
#include <cstdio>

#include "audio/FlvMetadataInjector.h"
#include "fuzz/audio_engine/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string in = WriteFuzzFile(".flv", data, size);
  std::string out = in + ".out";
  FlvMetaInjector(in.c_str(), out.c_str());
  if (FILE* xml = std::fopen("/dev/null", "w")) {
    FlvWriteXml(xml, in.c_str(), nullptr);
    std::fclose(xml);
  }
  std::remove(out.c_str());
  std::remove(in.c_str());
  return 0;
}
