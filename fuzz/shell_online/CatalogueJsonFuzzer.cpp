// The catalogue server's JSON replies, read as program text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/CatalogueJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DictionaryReply dict;
  ReadDictionaryReply(text, dict);
  for (int kind = 2; kind <= 3; ++kind) {
    std::vector<KeyPhraseInfo> words;
    ReadKeyPhraseReply(text, kind, words);
    std::vector<KeyPhraseMp3Info> clips;
    ReadKeyPhraseMp3Reply(text, kind, clips);
  }
  return 0;
}
