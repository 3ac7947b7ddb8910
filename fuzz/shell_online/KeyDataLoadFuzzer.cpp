// The key-data folder's files as a damaged disk or another program may leave them: "key.dat",
// "adinfo.dat" and the six dictionaries loaded at start, and the catalogue file loaded alone.
// The first byte chooses which files hold the input; the others are missing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "online/AdCatalogueFile.h"
#include "online/KeyDataFiles.h"
#include "program/Globals.h"

namespace {

const char* const kFiles[] = {"key.dat",          "adinfo.dat",      "keydict.dat", "recorddict.dat",
                              "activitydict.dat", "holidaydict.dat", "industrydict.dat", "phrdict.dat"};

const std::string& KeyData() {
  static const std::string folder = [] {
    char name[] = "/tmp/orv_keydata_fuzz_XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned choice = data[0];
  ++data;
  --size;
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", KeyData().c_str());
  AllocateRecordArrays();
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    const std::string path = KeyData() + "/" + kFiles[i];
    std::remove(path.c_str());
    if ((choice & (1u << i)) == 0) continue;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      if (size > 0) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }
  LoadKeyData();
  LoadAdCatalogueFile();
  if (g_nKeyPhraseCount < 0 || g_nKeyPhraseCount > kMaxKeyPhraseRecords) __builtin_trap();
  if (g_nAdCatalogueCount < 0 || g_nAdCatalogueCount > kMaxAdCatalogueRecords) __builtin_trap();
  return 0;
}
