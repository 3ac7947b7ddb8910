// The announcement read from the local catalogue server after a synchronisation: handed to the
// main window when it can be read, with the reason on the status line when a newer version cannot
// be trusted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/PrivateNotify.h"
#include "online/AnnouncementFetch.h"
#include "online/DictDownloadThread.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/shell_online/AnnouncementSigner.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "util/IniFile.h"
#include "webdata/UpdateCrypto.h"

namespace {

// Builds a path inside the update folder of the sample catalogue.
std::string SampleFile(const char* name) { return std::string(ORV_CATALOGUE_SAMPLE) + "/update/" + name; }

std::string SamplePublicKey() {
  std::string key = ReadFile(SampleFile("public-key.txt"));
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

class AnnouncementFetchTest : public ::testing::Test {
 protected:
  // The suite's server runs in its update-announcing mode, and one instance serves every test.
  static void SetUpTestSuite() { server = new CatalogueServer(CatalogueServer::Announce::kUpdate); }
  static void TearDownTestSuite() { delete server; }

  void SetUp() override {
    ASSERT_TRUE(server->Running()) << "the catalogue server did not start";
    // Neutral options for each test: nothing withheld or missing, and an announcement that is
    // neither unsigned nor tampered.
    server->Set("withhold=0&missing=&drop=&cp936=0&unsigned=0&tamper=0");
    // The program folder is global, so the previous one is kept here and restored in TearDown.
    previous = ProgramFolderUtf8();
    SetProgramFolderUtf8(program.Path());
    ResetCatalogueState(program.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    // Version 8 is installed, so the sample announcement's version 9 counts as newer.
    g_nCurrentVersion = 8;
    // Takes and drops any announcement left over from an earlier test.
    TakeAnnouncement();
  }
  void TearDown() override { SetProgramFolderUtf8(previous); }

  void UseKey(const std::string& hex) {
    // The key goes into the program's settings file, which FetchAnnouncement reads.
    CIniFile().WriteString(kSettingsSection, kAnnouncementKeySetting, kSettingsFile, hex.c_str());
  }

  static CatalogueServer* server;
  ScratchFolder program;
  std::string previous;
  NoticeRecorder notices;
};

CatalogueServer* AnnouncementFetchTest::server = nullptr;

TEST_F(AnnouncementFetchTest, TheSampleAnnouncementVerifiesWithTheSampleKey) {
  UseKey(SamplePublicKey());
  FetchAnnouncement();
  // A verified read sends only the announcement notice and no status text.
  EXPECT_EQ(notices.Take(), (std::vector<std::pair<WPARAM, LPARAM>>{{PN_ANNOUNCEMENT, 0}}));
  const auto a = TakeAnnouncement();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->trust, AnnouncementTrust::kVerified);
  EXPECT_EQ(a->latestVersion, 9);
  EXPECT_EQ(a->archiveUrl, "http://127.0.0.1:" + std::to_string(server->Port()) + "/mp3web/update/softup.rar");
  EXPECT_EQ(a->archiveSha256, Sha256HexOfFile(SampleFile("softup.rar")));
  EXPECT_EQ(a->pictureId, "shop01");
  EXPECT_FALSE(TakeAnnouncement()) << "taken once";
}

TEST_F(AnnouncementFetchTest, ANewerVersionThatCannotBeTrustedIsRefusedWithAReason) {
  TestSigningKey otherKey;
  const struct {
    const char* what;
    std::string key;
    bool unsignedDocument;
    int installed;
    const char* status;  // empty: nothing to say
    AnnouncementTrust trust;
  } cases[] = {
      {"no key", "", false, 8, "软件升级：未设置升级公钥，无法验证新版本9，不提供升级", AnnouncementTrust::kNoKey},
      {"another key", otherKey.PublicHex(), false, 8, "软件升级：新版本9的升级公告未通过签名验证，不提供升级",
       AnnouncementTrust::kBadSignature},
      {"unsigned", SamplePublicKey(), true, 8, "软件升级：新版本9的升级公告未通过签名验证，不提供升级",
       AnnouncementTrust::kUnsigned},
      {"nothing newer", "", false, 9, "", AnnouncementTrust::kNoKey},
  };
  // Each case sets the key, whether the server signs, and the installed version. A non-empty
  // status means a status-text notice is sent before the announcement notice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseKey(c.key);
    server->Set(c.unsignedDocument ? "unsigned=1" : "unsigned=0");
    g_nCurrentVersion = c.installed;
    g_szStatusText[0] = '\0';
    FetchAnnouncement();
    using Notices = std::vector<std::pair<WPARAM, LPARAM>>;
    const Notices expected = *c.status ? Notices{{PN_STATUS_TEXT, 1}, {PN_ANNOUNCEMENT, 0}}
                                       : Notices{{PN_ANNOUNCEMENT, 0}};
    EXPECT_EQ(notices.Take(), expected);
    EXPECT_EQ(std::string(g_szStatusText), Gb(c.status));
    const auto a = TakeAnnouncement();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->trust, c.trust);
    // Whatever the reason, an untrusted announcement offers no version, but it keeps the picture
    // id.
    EXPECT_EQ(a->latestVersion, 0);
    EXPECT_EQ(a->pictureId, "shop01");
  }
}

// The server as scripts/run.sh starts it, for a program whose settings hold no key: the picture,
// and nothing to refuse on the status line.
TEST_F(AnnouncementFetchTest, TheSampleServerOffersNoUpdateUnlessAsked) {
  // A second server in its default mode offers no update at all, so even without a key there is
  // nothing to refuse.
  CatalogueServer plain;
  ASSERT_TRUE(plain.Running());
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", plain.DataBase().c_str());
  UseKey("");
  g_szStatusText[0] = '\0';
  FetchAnnouncement();
  EXPECT_EQ(notices.Take(), (std::vector<std::pair<WPARAM, LPARAM>>{{PN_ANNOUNCEMENT, 0}}));
  EXPECT_EQ(std::string(g_szStatusText), "");
  const auto a = TakeAnnouncement();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->latestVersion, 0);
  EXPECT_EQ(a->unverifiedVersion, 0);
  EXPECT_EQ(a->pictureId, "shop01");
}

TEST_F(AnnouncementFetchTest, NoAnnouncementNoNotice) {
  UseKey(SamplePublicKey());
  server->Set("missing=announce.json");
  FetchAnnouncement();
  // When announce.json is missing, no notice is sent and nothing is held.
  EXPECT_TRUE(notices.Take().empty());
  EXPECT_FALSE(TakeAnnouncement());
}

TEST_F(AnnouncementFetchTest, TheAnnouncementFollowsTheSynchronisation) {
  UseKey(SamplePublicKey());
  server->Reset();
  // A pause of 0 lets the thread run straight through; the log must show the dictionary download
  // first and the announcement fetch last.
  SetSyncPauseMs(0);
  SyncAndAnnouncementThread(nullptr);
  const auto log = server->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "/mp3web/testjson/downdict.dat");
  EXPECT_EQ(log.back(), "/mp3web/testjson/announce.json");
  const auto seen = notices.Take();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<WPARAM, LPARAM>{PN_ANNOUNCEMENT, 0}));
  EXPECT_TRUE(TakeAnnouncement());
}

}  // namespace
