/*
 * Runs the catalogue synchronisation, DictDownloadThread, on the test thread against a local
 * catalogue server. It checks the dictionaries and the key-phrase and ad catalogues the run leaves
 * in memory and in the key-data folder. One server serves the whole suite; each test resets its
 * switches and request log, points the globals at a fresh scratch folder and records notices.
 * Restart reloads the files as a new start would, so a test can run twice and compare the results.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "common/PrivateNotify.h"
#include "online/DictDownloadThread.h"
#include "online/KeyDataFiles.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

const char* const kDictionaryFiles[] = {"keydict.dat",  "recorddict.dat",   "activitydict.dat",
                                        "holidaydict.dat", "industrydict.dat", "phrdict.dat"};

class Sync : public ::testing::Test {
 protected:
  // Created once for the suite, so its address stays the same across tests, while SetUp clears its
  // state for each one.
  static void SetUpTestSuite() { server = new CatalogueServer(); }
  static void TearDownTestSuite() { delete server; }

  void SetUp() override {
    ASSERT_TRUE(server->Running()) << "the catalogue server did not start";
    // Puts every switch back and clears the request log that the later Requests and Log checks
    // count from.
    server->Set("withhold=0&missing=&drop=&cp936=0");
    server->Reset();
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    SetSyncPauseMs(0);
  }

  void Run() {
    // Calls the thread function directly and synchronously, so state can be checked as soon as it
    // returns.
    DictDownloadThread(nullptr);
  }
  // The state a new start of the program would load.
  void Restart() {
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    LoadKeyData();
  }
  int TempFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      if (e.path().filename().string().find(".part") != std::string::npos) ++n;
    }
    return n;
  }

  static CatalogueServer* server;
  ScratchFolder dir;
  NoticeRecorder notices;
};

CatalogueServer* Sync::server = nullptr;

TEST_F(Sync, FirstStartFillsEverythingAndSecondFetchesOnlyTheAnnouncement) {
  Run();
  for (const char* f : kDictionaryFiles) EXPECT_TRUE(Exists(dir.File(f))) << f;
  EXPECT_EQ(g_nArtistDictCount, 2);
  EXPECT_EQ(g_nIndustryDictCount, 2);
  EXPECT_EQ(g_nKeyTypeDictCount, 2);
  EXPECT_EQ(g_nPhraseTypeDictCount, 1);
  EXPECT_EQ(std::string(g_aIndustryDict[0].name), Gb("超市"));
  EXPECT_EQ(g_nDefaultArtistId, 12);
  EXPECT_EQ(g_nKeyPhraseCount, 12);
  EXPECT_EQ(g_nAdCatalogueCount, 6);
  EXPECT_EQ(g_bCatalogueCurrent, 1);
  EXPECT_EQ(std::string(g_pKeyPhraseRecords[0].text), Gb("好运超市"));
  EXPECT_STREQ(g_pKeyPhraseRecords[0].clip, "clip_11_101.mp3key");
  // A clip name with the server's folder before a backslash is kept as the server stores it.
  EXPECT_STREQ(g_pKeyPhraseRecords[9].clip, "voices\\clip_12_104.mp3key");
  EXPECT_STREQ(g_pKeyPhraseRecords[1].users[1], Gb("赵六").c_str());
  // Each file holds a 4-byte header and then one fixed-size record per entry: 12 records for
  // key.dat and 6 for adinfo.dat.
  EXPECT_EQ(ReadFile(dir.File("key.dat")).size(), 4 + 12 * sizeof(KeyPhraseRecord));
  EXPECT_EQ(ReadFile(dir.File("adinfo.dat")).size(), 4 + 6 * sizeof(AdCatalogueRecord));
  EXPECT_EQ(server->Requests("downdict.dat"), 1);
  EXPECT_EQ(server->Requests("downkey.dat"), 1);
  EXPECT_EQ(server->Requests("downad.dat"), 1);
  EXPECT_EQ(server->Log().size(), 3u);
  EXPECT_EQ(notices.Details(PN_STATUS_TEXT).size(), 3u);
  EXPECT_EQ(std::string(g_szStatusText).rfind(Gb("Zentravo欢迎使用【Ketravo】第一次使用请看"), 0), 0u);

  const std::string keyBefore = ReadFile(dir.File("key.dat"));
  const std::string adBefore = ReadFile(dir.File("adinfo.dat"));
  server->Reset();
  Restart();
  EXPECT_EQ(g_nKeyPhraseCount, 12);
  EXPECT_EQ(g_nAdCatalogueCount, 6);
  EXPECT_STREQ(g_pKeyPhraseRecords[9].clip, "voices\\clip_12_104.mp3key");
  Run();
  // The local copies still match the announcement, so the second run asks only for downdict.dat
  // and leaves both files byte for byte as they were.
  EXPECT_EQ(server->Log(), std::vector<std::string>{"/mp3web/testjson/downdict.dat"});
  EXPECT_EQ(g_bCatalogueCurrent, 1);
  EXPECT_EQ(ReadFile(dir.File("key.dat")), keyBefore);
  EXPECT_EQ(ReadFile(dir.File("adinfo.dat")), adBefore);

  // A local copy that no longer matches the announcement is fetched again.
  WriteFile(dir.File("downkey.dat"), "stale");
  server->Reset();
  Run();
  EXPECT_EQ(server->Requests("downkey.dat"), 1);
  EXPECT_EQ(server->Requests("downad.dat"), 0);
  EXPECT_EQ(ReadFile(dir.File("key.dat")), keyBefore);
}

TEST_F(Sync, JsonPagesStandInForWithheldBinaryFiles) {
  // With the binary files withheld, the run takes five JSON pages instead and fills the same
  // tables. It does not mark the catalogue current, write adinfo.dat or leave reply text files
  // behind.
  server->Set("withhold=1");
  Run();
  for (const char* page :
       {"/dict_json.asp", "/key_json.asp", "/phr_json.asp", "/mp3key_json.asp", "/mp3phr_json.asp"})
    EXPECT_EQ(server->Requests(page), 1) << page;
  for (const char* f : kDictionaryFiles) EXPECT_TRUE(Exists(dir.File(f))) << f;
  EXPECT_EQ(g_nArtistDictCount, 2);
  EXPECT_EQ(g_nKeyPhraseCount, 12);
  EXPECT_EQ(std::string(g_pKeyPhraseRecords[0].text), Gb("好运超市"));
  EXPECT_STREQ(g_pKeyPhraseRecords[0].clip, "clip_11_101.mp3key");  // from the clip parameters
  EXPECT_GT(g_pKeyPhraseRecords[0].mp3len, 0);
  EXPECT_EQ(g_bCatalogueCurrent, 0);
  EXPECT_FALSE(Exists(dir.File("adinfo.dat")));
  for (const char* reply : {"keytype.txt", "keyinfo.txt", "phrinfo.txt"}) EXPECT_FALSE(Exists(dir.File(reply)));
}

TEST_F(Sync, CodePage936RepliesInLocalTestMode) {
  server->Set("withhold=1&cp936=1");
  g_bLocalTestMode = 1;
  Run();
  ASSERT_EQ(g_nIndustryDictCount, 2);
  EXPECT_EQ(std::string(g_aIndustryDict[1].name), Gb("餐饮"));
  EXPECT_EQ(std::string(g_pKeyPhraseRecords[1].text), Gb("幸福餐厅"));
}

TEST_F(Sync, FailedDownloadsLeaveThePreviousFilesIntact) {
  Run();
  const std::string keyBefore = ReadFile(dir.File("key.dat"));
  const std::string adBefore = ReadFile(dir.File("adinfo.dat"));
  const std::string dictBefore = ReadFile(dir.File("recorddict.dat"));
  // First every download is listed as drop, then every one as missing, then only downkey.dat and
  // downad.dat as drop.
  const char* const switches[] = {
      "drop=downdict.dat,downkey.dat,downad.dat,dict_json.asp,key_json.asp,phr_json.asp,mp3key_json.asp,mp3phr_json.asp",
      "missing=downdict.dat,downkey.dat,downad.dat,dict_json.asp,key_json.asp,phr_json.asp,mp3key_json.asp,mp3phr_json.asp",
      "drop=downkey.dat,downad.dat&missing=",
  };
  for (const char* s : switches) {
    SCOPED_TRACE(s);
    // The leading drop=&missing= empties both lists before s sets one, so the previous pass's
    // switches do not linger.
    server->Set(std::string("drop=&missing=&") + s);
    WriteFile(dir.File("downkey.dat"), "stale");  // force both catalogues to be fetched
    WriteFile(dir.File("downad.dat"), "stale");
    Restart();
    Run();
    EXPECT_EQ(ReadFile(dir.File("key.dat")), keyBefore);
    EXPECT_EQ(ReadFile(dir.File("adinfo.dat")), adBefore);
    EXPECT_EQ(ReadFile(dir.File("recorddict.dat")), dictBefore);
    EXPECT_EQ(g_nKeyPhraseCount, 12);
    EXPECT_EQ(g_nAdCatalogueCount, 6);
    EXPECT_EQ(g_bCatalogueCurrent, 0);
    // A failed fetch must leave no .part file in the folder.
    EXPECT_EQ(TempFiles(), 0);
  }
  EXPECT_EQ(std::string(g_szStatusText).find(Gb("网络信息更新失败")), std::string::npos);
}

// A "downdict.dat" that announces a negative count of entries carries none, like a count of 0:
// the six dictionaries stay as they were, in memory and on disk.
TEST_F(Sync, NegativeDictionaryCountEmptiesNothing) {
  Run();
  std::vector<std::string> before;
  for (const char* f : kDictionaryFiles) before.push_back(ReadFile(dir.File(f)));
  const int artists = g_nArtistDictCount, industries = g_nIndustryDictCount;
  for (const std::int32_t count : {-1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(count);
    // The count sits at bytes 8 to 11 of an otherwise zero 128-byte file, in the machine's byte
    // order. Every other request gets a 404, so only the announcement is answered.
    std::string dict(128, '\0');  // long enough to be taken
    std::memcpy(&dict[8], &count, sizeof count);
    LoopbackServer hostile([&](const LoopbackRequest& req) {
      if (req.target.find("downdict.dat") != std::string::npos) return LoopbackServer::Ok(dict);
      return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
    });
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", hostile.Url("/mp3web/testjson/").c_str());
    Run();
    EXPECT_EQ(g_nArtistDictCount, artists);
    EXPECT_EQ(g_nIndustryDictCount, industries);
    for (std::size_t i = 0; i < std::size(kDictionaryFiles); ++i)
      EXPECT_EQ(ReadFile(dir.File(kDictionaryFiles[i])), before[i]) << kDictionaryFiles[i];
  }
}

// A key-data folder on a full disk: the run ends at the first file it cannot write and says the
// disk is full, never that the network failed.
TEST_F(Sync, AFullDiskIsToldAsAFullDisk) {
  const std::string keydat = dir.File("full");
  std::filesystem::create_directory(keydat);
  // Mounting needs privileges; without them the test is skipped rather than failed.
  if (mount("tmpfs", keydat.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here";
  // The destructor detaches the mount on every way out of the test, including a failed assertion.
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{keydat};
  {
    FILE* filler = std::fopen((keydat + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'f');
    // Writes 4096-byte blocks until a write or flush falls short, leaving the 64k file system
    // full.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
    std::fclose(filler);
  }
  ResetCatalogueState(keydat);
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
  Run();
  EXPECT_EQ(std::string(g_szStatusText), Gb("磁盘空间不足，网络信息无法保存，请清理磁盘后重新启动"));
  // Nothing more was asked of the server once the first file could not be kept.
  EXPECT_EQ(server->Log(), std::vector<std::string>{"/mp3web/testjson/downdict.dat"});
  EXPECT_EQ(g_bCatalogueCurrent, 0);
  // Points the key-data folder back at the scratch folder before the mount is detached at the end
  // of the scope.
  ResetCatalogueState(dir.Path());
}

TEST_F(Sync, NoServerReportsTheFailure) {
  // UnusedPort gives a port with no listener, so every request fails to connect.
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "http://127.0.0.1:%d/mp3web/testjson/",
                LoopbackServer::UnusedPort());
  Run();
  EXPECT_EQ(std::string(g_szStatusText), Gb("网络信息更新失败，请退出检查是否联网"));
  EXPECT_EQ(g_bCatalogueCurrent, 0);
  EXPECT_FALSE(Exists(dir.File("key.dat")));
}

TEST_F(Sync, ASecondRunDoesNotOverlapTheFirst) {
  std::thread first;
  {
    // The test thread holds the catalogue mutex while both runs start, so the first run blocks
    // once it needs the mutex.
    std::lock_guard<std::mutex> hold(CatalogueMutex());
    first = std::thread([this] { Run(); });
    // The first run is past its announcement: it has asked for the tables and waits to keep them.
    EXPECT_TRUE(testwait::Until([&] { return server->Requests("downdict.dat") > 0; }));
    // This second run is on the thread that holds the mutex. The single downdict.dat request
    // counted after the join shows it returned without asking the server anything.
    Run();
  }
  // Leaving the scope releases the mutex, so the first run can finish and keep its tables.
  first.join();
  EXPECT_EQ(server->Requests("downdict.dat"), 1);
  EXPECT_EQ(g_nAdCatalogueCount, 6);
}

}  // namespace
