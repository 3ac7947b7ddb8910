// Catalogue pages ("admp3info") as the server could send them, added to an empty catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "online/CatalogueJson.h"
#include "online/KeyDataFiles.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A key-data folder that holds no template, so no presence check finds a file.
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "/nonexistent-orvane-fuzz");
  if (!AllocateRecordArrays()) return 0;
  g_nAdCatalogueCount = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int notAdded = 0;
  const int yield = AddAdCataloguePage(text, 11, notAdded);
  if (yield < 0 || notAdded < 0 || g_nAdCatalogueCount > kMaxAdCatalogueRecords) __builtin_trap();
  for (int i = 0; i < g_nAdCatalogueCount; ++i) {
    const AdCatalogueRecord& r = g_pAdCatalogue[i];
    if (std::strlen(r.text) >= sizeof r.text || r.text_len != static_cast<int>(std::strlen(r.text))) __builtin_trap();
    if (!IsPlainFileName(r.name) || r.artist_id != 11) __builtin_trap();
  }
  return 0;
}
