#include "online/AdCatalogueFetch.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "online/AdCatalogueFile.h"
#include "online/CatalogueJson.h"
#include "online/DictDownloadThread.h"
#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/TempJournal.h"
#include "platform/base/Trace.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"

namespace {

int FindArtistRow(int artistId) {
  const int rows = g_nArtistDictCount;
  for (int i = 0; i < rows && i < kMaxDictEntries; ++i) {
    if (g_aArtistFetch[i].artistId == artistId) return i;
  }
  return -1;
}

}  // namespace

int ArtistFetchRow(int artistId) {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  return FindArtistRow(artistId);
}

bool IsArtistFetched(int artistId) {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  const int row = FindArtistRow(artistId);
  return row >= 0 && g_aArtistFetch[row].fetched != 0;
}

void MarkArtistFetched(int artistId) {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  const int row = FindArtistRow(artistId);
  if (row >= 0) g_aArtistFetch[row].fetched = 1;
}

std::string CataloguePageAddress(int artistId, int page) {
  return DataBaseUrl() + "mp3ad_json.asp?record_id=" + std::to_string(artistId) + "&page_id=" + std::to_string(page);
}

int FetchCataloguePage(int artistId, int page, int& notAdded, const std::atomic<bool>* cancel) {
  CHttpClient client;
  client.m_pCancel = cancel;
  const std::string reply = client.GetTextJoined(CataloguePageAddress(artistId, page).c_str());
  if (cancel != nullptr && cancel->load()) return 0;
  if (reply.size() < 2) {
    MarkArtistFetched(artistId);
    return 0;
  }
  char name[32];
  std::snprintf(name, sizeof name, "tmp_adinfo%04d.txt", page);
  const std::string path = KeyDataPath(name);
  // A run killed while the page is held leaves the file: the next start removes it, so it is made
  // only once noted.
  FILE* f = NoteTempFile(PathToNative(path.c_str())) ? PlatformFopen(path.c_str(), "w") : nullptr;
  if (f == nullptr) {
    ORV_TRACE_WARN("catalogue", "page %d of artist %d: %s cannot be written", page, artistId, path.c_str());
    return 0;
  }
  const bool written = std::fwrite(reply.data(), 1, reply.size(), f) == reply.size();
  const bool closed = std::fclose(f) == 0;
  const int entries = written && closed ? ParseCataloguePage(path.c_str(), artistId, notAdded) : 0;
  DeleteFileA(path.c_str());
  return entries;
}

AdCatalogueFetchResult FetchArtistCatalogue(int artistId, const std::atomic<bool>& stop,
                                            const AdCatalogueFetchLimits& limits) {
  AdCatalogueFetchResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.maxSeconds);
  for (int page = 1;; ++page) {
    if (stop.load()) {
      result.stopped = true;
      break;
    }
    if (page > limits.maxPages || (page > 1 && std::chrono::steady_clock::now() >= deadline)) {
      ORV_TRACE_WARN("catalogue", "artist %d: page fetching ends at page %d without an empty page", artistId, page);
      result.limited = true;
      break;
    }
    ++result.requests;
    if (FetchCataloguePage(artistId, page, result.notAdded, &stop) < 1) {
      result.stopped = stop.load();
      result.ended = !result.stopped;
      break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    if (!SaveAdCatalogueFile()) ORV_TRACE_WARN("catalogue", "adinfo.dat not written");
  }
  if (!result.stopped) MarkArtistFetched(artistId);
  return result;
}
