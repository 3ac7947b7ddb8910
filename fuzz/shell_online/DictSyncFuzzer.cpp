// The dictionary synchronisation against a server that answers every request with the fuzz
// input: the dictionaries, the key-word and phrase catalogues (plain and with clip parameters)
// and the downloaded data files, each merged into the tables and their files, then the whole
// run with its announcement.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../platform_inet/FuzzReplyServer.h"
#include "online/DictDownloadThread.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

namespace {

const std::string& KeyData() {
  // Never destroyed: the clean-up at exit still needs it.
  static const std::string& folder = *new std::string([] {
    char name[] = "/tmp/orv_dictsync_fuzz_XXXXXX";
    const std::string made = mkdtemp(name) ? name : "";
    std::atexit([] {
      std::error_code ec;
      if (!KeyData().empty()) std::filesystem::remove_all(KeyData(), ec);
    });
    return made;
  }());
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (KeyData().empty()) return 0;
  FuzzReplyServer& server = FuzzReplyServer::Instance();
  server.SetReply(data, size);
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", KeyData().c_str());
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server.Url("/mp3web/testjson/").c_str());
  SetSyncPauseMs(0);
  AllocateRecordArrays();
  g_nKeyPhraseCount = 0;
  g_nAdCatalogueCount = 0;
  g_bLocalTestMode = size > 0 && (data[size - 1] & 1);
  FetchDictionaries();
  FetchKeyCatalogue();
  FetchMp3PhraseCatalogue();
  DownloadDataFile("downdict.dat");
  DownloadDataFile("downad.dat");
  // The run as the program starts it: the announcement decides what it fetches and converts.
  DictDownloadThread(nullptr);
  if (g_nKeyPhraseCount < 0 || g_nKeyPhraseCount > kMaxKeyPhraseRecords || g_nAdCatalogueCount < 0 ||
      g_nAdCatalogueCount > kMaxAdCatalogueRecords)
    __builtin_trap();
  return 0;
}
