// Downloaded catalogue replies merged into the tables and their files: the dictionary, key-word
// and phrase records (plain and with clip parameters) and an artist's catalogue page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "online/CatalogueJson.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"

namespace {

// A key-data folder of this process, emptied tables at every input.
const std::string& KeyData() {
  static const std::string folder = [] {
    char name[] = "/tmp/orv_merge_fuzz_XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

void Reset() {
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", KeyData().c_str());
  AllocateRecordArrays();
  g_nKeyPhraseCount = 0;
  g_nAdCatalogueCount = 0;
  g_nKeyTypeDictCount = g_nArtistDictCount = g_nActivityDictCount = 0;
  g_nHolidayDictCount = g_nIndustryDictCount = g_nPhraseTypeDictCount = 0;
  std::memset(g_aArtistFetch, 0, sizeof g_aArtistFetch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reset();
  const std::string path = KeyData() + "/reply.txt";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ParseDictionaries(path.c_str());
  for (int kind = 2; kind <= 3; ++kind) {
    ParseKeyPhraseInfo(path.c_str(), kind);
    ParseKeyPhraseMp3Info(path.c_str(), kind);
  }
  int notAdded = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  AddAdCataloguePage(text, 12, notAdded);
  // Twice: the second merge meets every entry of the first.
  AddAdCataloguePage(text, 12, notAdded);
  if (g_nKeyPhraseCount < 0 || g_nKeyPhraseCount > kMaxKeyPhraseRecords) __builtin_trap();
  return 0;
}
