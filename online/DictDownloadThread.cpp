/*
 * Runs one synchronisation of the dictionaries and the two catalogues with the catalogue server,
 * on a worker thread. DictDownloadThread first fetches downdict.dat, whose announced checksums
 * decide whether downkey.dat and downad.dat must be fetched again. When downdict.dat or
 * downkey.dat is not taken, it falls back to JSON requests parsed by CatalogueJson, paced by
 * Pause. g_running keeps runs from overlapping; g_stopping, set by StopDictDownload, ends a run
 * between steps; and WriteCheck ends it at the first file that could not be written. Tables are
 * changed only under CatalogueMutex.
 */
#include "online/DictDownloadThread.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "online/CatalogueJson.h"
#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Threads.h"
#include "platform/base/Trace.h"
#include "platform/inet/Inet.h"
#include "program/Globals.h"
#include "program/MakerLinks.h"
#include "program/Notify.h"
#include "webdata/CatalogueRecords.h"
#include "webdata/Crc32Mpeg2.h"

namespace {

// Upper bound of every Pause; at its default of 1000 it shortens none of the pauses this file asks
// for.
std::atomic<DWORD> g_pauseMs{1000};
std::atomic<bool> g_running{false};
std::atomic<bool> g_stopping{false};

bool Stopping() { return g_stopping.load(); }

// Sleeps in short steps so that a stop is not kept waiting.
void Pause(DWORD ms) {
  const DWORD limit = g_pauseMs.load();
  // Sleeps in steps of at most 50 ms and checks the stop flag between them: Pause(1000) with a
  // limit of 120 sleeps 50, 50 and 20 ms.
  for (DWORD waited = 0, wait = ms < limit ? ms : limit; waited < wait && !Stopping(); waited += 50) {
    Sleep(wait - waited < 50 ? wait - waited : 50);
  }
}

void ShowStatus() { SendPrivateNotify(g_hMainWnd, PN_STATUS_TEXT, 1); }

constexpr char kDiskFull[] = "磁盘空间不足，网络信息无法保存，请清理磁盘后重新启动";
constexpr char kNotWritable[] = "网络信息无法保存，请检查程序文件夹是否可写";

// A file of the run that could not be written ends the run: every later step would fail the
// same way, and the user is told about the disk, not the network (once).
class WriteCheck {
 public:
  // The value taken here is dropped, so only failures taken later by Failed end the run.
  WriteCheck() { TakeWriteFailure(); }
  bool Failed() {
    // Once a failure is seen, later calls return true without telling the user again.
    if (failed_) return true;
    const int error = TakeWriteFailure();
    if (error == 0) return false;
    failed_ = true;
    std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s",
                  error == ENOSPC || error == EDQUOT ? kDiskFull : kNotWritable);
    ORV_TRACE_WARN("catalogue", "synchronisation ended: a file could not be written (%d)", error);
    ShowStatus();
    return true;
  }

 private:
  bool failed_ = false;
};

bool FileExists(const std::string& path) {
  FILE* f = PlatformFopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Fetches a JSON page into its reply file and merges it.
void FetchReply(const char* request, const char* replyFile, int (*parse)(const char*, int), int kind) {
  CHttpClient client;
  const std::string text = client.GetText((DataBaseUrl() + request).c_str());
  // Empty or one-byte replies are ignored; the reply is parsed from a file in the key-data folder,
  // which is deleted afterwards.
  if (text.size() <= 1) return;
  const std::string path = KeyDataPath(replyFile);
  // A failed write skips the parse; the run's WriteCheck reports it at its next check.
  if (!WriteWholeFile(path, text.data(), text.size())) return;
  parse(path.c_str(), kind);
  DeleteFileA(path.c_str());
}

void RefreshDictionaries(const DownDictData& dict) {
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    // Every dictionary is emptied first, so a kind missing from downdict.dat ends up empty;
    // entries of an unknown kind, or past a full table, are skipped.
    for (const auto& t : DictTables()) t.count->store(0);
    for (const auto& e : dict.entries) {
      const DictTable* t = DictTableOfKind(e.kind);
      if (!t || *t->count >= kMaxDictEntries) continue;
      DictEntry& entry = t->table[t->count->load()];
      entry = DictEntry{};
      entry.id = e.id;
      CopyText(entry.name, sizeof entry.name, e.name);
      t->count->fetch_add(1, std::memory_order_release);
    }
    for (const auto& t : DictTables()) {
      SaveDictionaryFile(t);
      if (t.kind == 1) RebuildArtistFetchTable(false);
    }
  }
  // The two addresses are settings of any length; the status line keeps what fits.
  const std::string welcome = std::string("Zentravo欢迎使用【Ketravo】 如需要定制请联系客服") + g_szSupportContact +
                              " 网址 " + g_szServiceWebAddress + "      字典更新完成 " + std::to_string(dict.count);
  std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s", welcome.c_str());
  ShowStatus();
}

void ConvertKeyCatalogue() {
  std::vector<BYTE> data;
  std::vector<KeyPhraseRecord> records;
  std::int32_t announced = 0;
  // A file that ends before its records does not replace the catalogue.
  if (!ReadWholeFile(KeyDataPath("downkey.dat"), data) ||
      !ParseDownKey(data.data(), data.size(), records, announced) || announced <= 0 || records.empty()) {
    ORV_TRACE_WARN("catalogue", "downkey.dat not taken: unreadable or empty");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    if (!AllocateRecordArrays()) return;
    // The whole catalogue is replaced by the file's records, not merged.
    g_nKeyPhraseCount = 0;
    for (const auto& r : records) {
      g_pKeyPhraseRecords[g_nKeyPhraseCount.load()] = r;
      g_nKeyPhraseCount.fetch_add(1, std::memory_order_release);
    }
    SaveKeyPhraseFile();
  }
  std::snprintf(g_szStatusText, sizeof g_szStatusText, "关键字及短语信息DAT更新完成 %d", g_nKeyPhraseCount.load());
  ShowStatus();
}

int ConvertAdCatalogue() {
  std::vector<BYTE> data;
  std::vector<AdCatalogueRecord> records;
  std::int32_t announced = 0;
  if (!ReadWholeFile(KeyDataPath("downad.dat"), data) ||
      !ParseDownAd(data.data(), data.size(), records, announced) || announced <= 0 || records.empty()) {
    ORV_TRACE_WARN("catalogue", "downad.dat not taken: unreadable or empty");
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    if (!AllocateRecordArrays()) return 0;
    const KeyDataFolderIndex folder;
    for (auto& r : records) RefreshTemplatePresence(r, folder);
    g_nAdCatalogueCount = 0;
    for (const auto& r : records) {
      g_pAdCatalogue[g_nAdCatalogueCount.load()] = r;
      g_nAdCatalogueCount.fetch_add(1, std::memory_order_release);
    }
    SaveAdInfoFile();
    // Marks the catalogue as matching the server; DictDownloadThread clears it before fetching
    // downad.dat.
    g_bCatalogueCurrent = 1;
  }
  std::snprintf(g_szStatusText, sizeof g_szStatusText,
                "Zentravo欢迎使用【Ketravo】第一次使用请看 《使用前阅读》   广告信息更新DAT完成  %d %d",
                g_nAdCatalogueCount.load(), g_nKeyPhraseCount.load());
  ShowStatus();
  return g_nAdCatalogueCount;
}

}  // namespace

void SetSyncPauseMs(DWORD ms) { g_pauseMs = ms; }

bool DictDownloadRunning() { return g_running.load(); }

void StopDictDownload() {
  // The flag is raised before transfers are broken off, and Resume clears it only after transfers
  // are allowed again, so no step ever sees a clear flag while transfers are still aborted.
  g_stopping = true;
  InternetAbortTransfers(true);
}

void ResumeDictDownload() {
  InternetAbortTransfers(false);
  g_stopping = false;
}

// An announcement may move a base while a worker builds an address from it.
std::string DataBaseUrl() {
  std::string base;
  {
    std::lock_guard<std::mutex> lock(ServerBaseMutex());
    base = g_szDataBaseUrl;
  }
  // A stored base of 15 characters or fewer, empty included, gives the built-in address.
  if (base.size() > 15) return base;
  return g_bLocalTestMode ? kLocalDataBaseUrl : kCatalogueServerBaseUrl;
}

std::string ClipBaseUrl() {
  std::string base;
  {
    std::lock_guard<std::mutex> lock(ServerBaseMutex());
    base = g_szClipBaseUrl;
  }
  if (base.size() > 15) return base;
  return kLocalClipBaseUrl;
}

int DownloadDataFile(const char* name) {
  const bool dictionary = std::strcmp(name, "downdict.dat") == 0;
  const bool catalogue = std::strcmp(name, "downad.dat") == 0;
  CHttpClient client;
  client.m_hProgressWnd = g_hMainWnd;
  BYTE* data = nullptr;
  int size = 0;
  int result = client.GetBinary((DataBaseUrl() + name).c_str(), data, size);
  bool written = false;
  // Result codes: a page gives -2 for downdict.dat and -1 otherwise, and a refused reply gives -3
  // and -2; a written file gives 1. When the write fails, GetBinary's own code stays, -1 for a
  // whole reply, which DictDownloadThread treats as not taken.
  if (data && ContainsDoctype(data, size)) {
    ORV_TRACE_WARN("catalogue", "%s: the server answered with a page", name);
    result = dictionary ? -2 : -1;
  } else if (!IsAcceptedDownload(data, size)) {
    ORV_TRACE_WARN("catalogue", "%s: reply of %d bytes refused", name, size);
    result = dictionary ? -3 : -2;
  } else if (WriteWholeFile(KeyDataPath(name), data, static_cast<std::size_t>(size))) {
    written = true;
    result = 1;
  }
  std::free(data);
  // downad.dat is converted after the buffer is freed; the result becomes the record count, 0 when
  // the file was not taken.
  if (catalogue && written) result = ConvertAdCatalogue();
  return result;
}

void FetchDictionaries() {
  CHttpClient client;
  const std::string text = client.GetText((DataBaseUrl() + "dict_json.asp").c_str());
  // Fewer than two characters means nothing came back: GetText ends every line with CRLF, so any
  // reply with a line passes.
  if (text.size() < 2) {
    std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s", "网络信息更新失败，请退出检查是否联网");
    ShowStatus();
    return;
  }
  const std::string path = KeyDataPath("keytype.txt");
  if (!WriteWholeFile(path, text.data(), text.size())) return;
  ParseDictionaries(path.c_str());
  DeleteFileA(path.c_str());
}

// The key and mp3 key fetches share keyinfo.txt; they run one after another, and each deletes the
// file after parsing.
void FetchKeyCatalogue() { FetchReply("key_json.asp", "keyinfo.txt", ParseKeyPhraseInfo, 2); }
void FetchPhraseCatalogue() { FetchReply("phr_json.asp", "phrinfo.txt", ParseKeyPhraseInfo, 3); }
void FetchMp3KeyCatalogue() { FetchReply("mp3key_json.asp", "keyinfo.txt", ParseKeyPhraseMp3Info, 2); }
void FetchMp3PhraseCatalogue() { FetchReply("mp3phr_json.asp", "phrinfo.txt", ParseKeyPhraseMp3Info, 3); }

UINT DictDownloadThread(LPVOID) {
  // Two runs would write the same files and tables; the later one leaves it to the first.
  if (Stopping() || g_running.exchange(true)) return 0;
  struct Ended {
    // Clears the running flag on every return below.
    ~Ended() { g_running = false; }
  } ended;
  WriteCheck disk;
  DownDictData announcement;
  bool announced = false;
  if (DownloadDataFile("downdict.dat") <= 0) {
    // Without downdict.dat the JSON dictionaries are fetched and nothing is announced, so both
    // catalogues count as out of date.
    if (!disk.Failed()) {
      FetchDictionaries();
      Pause(1000);
    }
  } else {
    std::vector<BYTE> data;
    if (ReadWholeFile(KeyDataPath("downdict.dat"), data) &&
        ParseDownDict(data.data(), data.size(), announcement)) {
      announced = true;
      // A count of 0 leaves the dictionaries as they are, but the checksums are still used.
      if (announcement.count != 0) RefreshDictionaries(announcement);
    }
  }

  if (Stopping() || disk.Failed()) return 0;
  const std::string keyPath = KeyDataPath("downkey.dat");
  const std::string adPath = KeyDataPath("downad.dat");
  // A catalogue is current only when its file exists and its CRC equals the announced one.
  const bool keyCurrent = announced && FileExists(keyPath) &&
                          Crc32OfFile(keyPath.c_str()) == announcement.keyCatalogueCrc;
  const bool adCurrent = announced && FileExists(adPath) &&
                         Crc32OfFile(adPath.c_str()) == announcement.adCatalogueCrc;
  if (!keyCurrent) {
    // Results of 0 and above count as taken; below 0 falls back to the four JSON requests.
    if (DownloadDataFile("downkey.dat") < 0) {
      for (void (*fetch)() : {FetchKeyCatalogue, FetchPhraseCatalogue, FetchMp3KeyCatalogue, FetchMp3PhraseCatalogue}) {
        if (Stopping() || disk.Failed()) return 0;
        // A pause comes before every request but the first.
        if (fetch != FetchKeyCatalogue) Pause(1000);
        fetch();
      }
    } else {
      ConvertKeyCatalogue();
      Pause(100);
    }
  }
  if (disk.Failed()) return 0;
  if (adCurrent) {
    g_bCatalogueCurrent = 1;
  } else if (!Stopping()) {
    // Cleared before the download; ConvertAdCatalogue sets it again only when the new file is
    // taken.
    g_bCatalogueCurrent = 0;
    DownloadDataFile("downad.dat");
    // Reports a failed write of downad.dat.
    disk.Failed();
  }
  return 0;
}
