#include "online/AdCatalogueFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "online/KeyDataFiles.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

bool AddAdCatalogueEntry(const AdCatalogueEntryText& e, int artistId) {
  if (!AllocateRecordArrays()) return false;
  const int adId = std::atoi(e.ad_id.c_str());
  const int mp3id = std::atoi(e.mp3id.c_str());
  const int count = g_nAdCatalogueCount;
  for (int i = 0; i < count; ++i) {
    const AdCatalogueRecord& r = g_pAdCatalogue[i];
    if (r.ad_id == adId && r.artist_id == artistId && r.mp3id == mp3id) return false;
  }
  if (count >= kMaxAdCatalogueRecords) return false;
  // A template name that does not fit, or is not a bare file name, could only name another file.
  if (e.name.size() > 511 || std::strlen(e.name.c_str()) != e.name.size() ||
      !IsPlainFileName(e.name.c_str())) {
    ORV_TRACE_WARN("catalogue", "advertisement %d refused: its template name is no plain file name", adId);
    return false;
  }
  AdCatalogueRecord& r = g_pAdCatalogue[count];
  r = AdCatalogueRecord{};
  r.ad_id = adId;
  r.artist_id = artistId;
  r.horidayid = std::atoi(e.horidayid.c_str());
  r.industryid = std::atoi(e.industryid.c_str());
  r.activeid = std::atoi(e.activeid.c_str());
  CopyText(r.text, sizeof r.text, e.ad_desc);
  r.text_len = static_cast<std::int32_t>(std::strlen(r.text));
  r.mp3id = mp3id;
  CopyText(r.name, sizeof r.name, e.name);
  r.mp3crc = std::atoi(e.mp3crc.c_str());
  r.mp3len = std::atoi(e.mp3len.c_str());
  r.sample = std::atoi(e.sample.c_str());
  r.ch = std::atoi(e.ch.c_str());
  r.mp3time = std::atoi(e.mp3time.c_str());
  r.mp3vbr = std::atoi(e.mp3vbr.c_str());
  r.mp3mode = std::atoi(e.mp3mode.c_str());
  r.mp3speed = std::atoi(e.mp3speed.c_str());
  const std::int32_t cmp = std::atoi(e.mp3cmp.c_str());
  std::memcpy(r.mp3cmp, &cmp, 4);
  RefreshTemplatePresence(r);
  g_nAdCatalogueCount.fetch_add(1, std::memory_order_release);
  return true;
}

bool LoadAdCatalogueFile() {
  // The start-up dictionary download may rebuild the array meanwhile.
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  if (!AllocateRecordArrays()) return false;
  FILE* f = PlatformFopen(KeyDataPath("adinfo.dat").c_str(), "rb");
  if (!f) return false;
  std::int32_t announced = 0;
  if (std::fread(&announced, sizeof announced, 1, f) == 1) {
    g_nAdCatalogueCount = 0;
    for (std::int32_t i = 0; i < announced && i < kMaxAdCatalogueRecords; ++i) {
      AdCatalogueRecord& r = g_pAdCatalogue[i];
      if (std::fread(&r, sizeof r, 1, f) != 1) break;
      SanitiseAdRecord(r);
      g_nAdCatalogueCount.fetch_add(1, std::memory_order_release);
    }
  }
  std::fclose(f);
  return true;
}

bool SaveAdCatalogueFile() { return SaveAdInfoFile(); }
