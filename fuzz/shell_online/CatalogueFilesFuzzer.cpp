// "downdict.dat", "downkey.dat" and "downad.dat" as the server could send them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "online/KeyDataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DownDictData dict;
  ParseDownDict(data, size, dict);
  std::vector<KeyPhraseRecord> keys;
  std::vector<AdCatalogueRecord> ads;
  std::int32_t announced = 0;
  if (ParseDownKey(data, size, keys, announced)) {
    for (const auto& k : keys) {
      // Clip names keep their bytes; the production checks them where it makes a path of one.
      if (std::strlen(k.text) >= sizeof k.text || std::strlen(k.clip) >= sizeof k.clip) __builtin_trap();
    }
  }
  if (ParseDownAd(data, size, ads, announced)) {
    for (const auto& a : ads) {
      if (a.name[0] && !IsPlainFileName(a.name)) __builtin_trap();
    }
  }
  return 0;
}
