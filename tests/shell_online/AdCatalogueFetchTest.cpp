/*
 * Drives the ad catalogue download against a local catalogue server that the whole suite shares.
 * FetchArtistCatalogue requests numbered pages for one artist until an empty page, a page limit, a
 * time limit or the stop flag ends the run. Each page's entries go into the global catalogue
 * array, which is then saved to adinfo.dat. Each test resets the server options and request log,
 * points the catalogue state at a scratch folder, and registers artists 11 and 12 as not yet
 * fetched. The request log and any leftover tmp_adinfo files show what a fetch did on the wire and
 * on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "online/AdCatalogueFetch.h"
#include "online/CatalogueJson.h"
#include "platform/base/TempJournal.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

class AdCataloguePages : public ::testing::Test {
 protected:
  // One server serves every test in the suite; SetUp only changes its options and clears its log.
  static void SetUpTestSuite() { server = new CatalogueServer(); }
  static void TearDownTestSuite() { delete server; }

  void SetUp() override {
    ASSERT_TRUE(server->Running()) << "the catalogue server did not start";
    // Every option is set to its neutral value, so behaviour from an earlier test, such as endless
    // pages, does not carry over.
    server->Set("withhold=0&missing=&drop=&cp936=0&endless=0");
    server->Reset();
    ResetCatalogueState(dir.Path());
    // The %s format copies the address into the fixed buffer, truncating rather than overflowing
    // if it is too long.
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    // The artists of the sample catalogue, none fetched yet.
    g_nArtistDictCount = 2;
    g_aArtistDict[0].id = 11;
    g_aArtistDict[1].id = 12;
    g_aArtistFetch[0] = {11, 0};
    g_aArtistFetch[1] = {12, 0};
  }

  int AllPageRequests() {
    int n = 0;
    // Counts page requests whatever the artist or page number, so any request beyond the expected
    // ones shows up.
    for (const auto& line : server->Log()) n += line.find("mp3ad_json.asp") != std::string::npos ? 1 : 0;
    return n;
  }
  bool TempFilesLeft() {
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind("tmp_adinfo", 0) == 0) return true;
    return false;
  }

  static CatalogueServer* server;
  ScratchFolder dir;
  std::atomic<bool> stop{false};
};

CatalogueServer* AdCataloguePages::server = nullptr;

TEST_F(AdCataloguePages, PagesAreFetchedUntilTheEmptyPageAndTheFileIsWrittenOnce) {
  const AdCatalogueFetchResult r = FetchArtistCatalogue(11, stop);
  // Two pages of the artist's three advertisements, then the empty third page.
  EXPECT_EQ(r.requests, 3);
  EXPECT_TRUE(r.ended);
  EXPECT_FALSE(r.limited);
  EXPECT_EQ(r.notAdded, 0);
  EXPECT_EQ(AllPageRequests(), 3);
  // page_id=3 is requested exactly once: the empty third page ends the run with no retry.
  EXPECT_EQ(server->Requests("record_id=11&page_id=3"), 1);
  ASSERT_EQ(g_nAdCatalogueCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_pAdCatalogue[i].artist_id, 11);
  EXPECT_EQ(std::string(g_pAdCatalogue[0].text), Gb("欢迎光临好运超市，本店新鲜水果全场八折"));
  EXPECT_STREQ(g_pAdCatalogue[0].name, "ad_11_1001.tpl");
  EXPECT_EQ(g_pAdCatalogue[0].industryid, 21);
  EXPECT_EQ(g_pAdCatalogue[0].file_len, 0) << "the template is not in the key-data folder";
  // The file holds a 4-byte count followed by one fixed-size record per entry, so three entries
  // give 4 + 3 records.
  EXPECT_EQ(ReadFile(dir.File("adinfo.dat")).size(), 4 + 3 * sizeof(AdCatalogueRecord));
  EXPECT_TRUE(IsArtistFetched(11));
  EXPECT_FALSE(IsArtistFetched(12));
  EXPECT_FALSE(TempFilesLeft());

  // The same pages again add nothing; each entry counts as already present.
  const AdCatalogueFetchResult again = FetchArtistCatalogue(11, stop);
  // The same artist's entries are already present, so all three are counted in notAdded and the
  // array stays at three.
  EXPECT_EQ(again.notAdded, 3);
  EXPECT_EQ(g_nAdCatalogueCount, 3);
}

// Each page is held in a file of its own for a moment: a run killed then leaves it, so its name is
// noted in the journal of temporary files before it is made.
TEST_F(AdCataloguePages, EachPagesFileIsNotedBeforeItIsMade) {
  ScratchFolder program;
  const std::string journal = program.File("Orvane.journal");
  ASSERT_EQ(StartTempJournal(journal), 0);
  const AdCatalogueFetchResult r = FetchArtistCatalogue(11, stop);
  StopTempJournal();
  ASSERT_EQ(r.requests, 3);
  std::vector<TempNote> notes;
  ASSERT_TRUE(ReadTempJournal(journal, &notes));
  std::vector<std::string> noted;
  for (const TempNote& note : notes) noted.push_back(note.path);
  // Pages 1 and 2 carried entries, so their files must appear in the journal; TempFilesLeft then
  // confirms that they were removed.
  for (const char* page : {"tmp_adinfo0001.txt", "tmp_adinfo0002.txt"}) {
    EXPECT_NE(std::find(noted.begin(), noted.end(), dir.File(page)), noted.end()) << page;
  }
  EXPECT_FALSE(TempFilesLeft());
}

TEST_F(AdCataloguePages, AServerThatNeverSendsAnEmptyPageIsStoppedByTheLimits) {
  server->Set("endless=1");
  struct Case {
    int maxPages;
    int maxSeconds;
    int requests;
  };
  // A time limit already passed still lets the first page through.
  for (const Case c : {Case{5, 600, 5}, Case{1, 600, 1}, Case{2048, 0, 1}}) {
    SCOPED_TRACE(c.maxPages);
    // State is reset for each case, so each run starts with an empty catalogue and artist 11
    // unfetched.
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    g_nArtistDictCount = 1;
    g_aArtistFetch[0] = {11, 0};
    server->Reset();
    // For example, {5, 600, 5} stops after five requests with limited set and ended clear, and {1,
    // 600, 1} stops after one.
    const AdCatalogueFetchResult r = FetchArtistCatalogue(11, stop, {c.maxPages, c.maxSeconds});
    EXPECT_EQ(r.requests, c.requests);
    EXPECT_EQ(AllPageRequests(), c.requests);
    EXPECT_TRUE(r.limited);
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(IsArtistFetched(11)) << "a limited run is not repeated at every show";
    EXPECT_TRUE(Exists(dir.File("adinfo.dat")));
  }
}

TEST_F(AdCataloguePages, AStoppedRunRequestsNothingMoreAndLeavesTheArtistUnfetched) {
  // With stop already set, the fetch returns before its first request and leaves the artist
  // unmarked.
  stop = true;
  const AdCatalogueFetchResult r = FetchArtistCatalogue(11, stop);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.requests, 0);
  EXPECT_EQ(AllPageRequests(), 0);
  EXPECT_FALSE(IsArtistFetched(11));
}

TEST_F(AdCataloguePages, NoServerEndsTheRunAtTheFirstPageAndKeepsTheCatalogue) {
  AdCatalogueEntryText held;
  held.ad_id = "7";
  held.mp3id = "70";
  held.name = "held.tpl";
  ASSERT_TRUE(AddAdCatalogueEntry(held, 12));
  // Nothing listens on UnusedPort, so the first request fails. The run ends there, marks the
  // artist and saves the file still holding artist 12's entry.
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "http://127.0.0.1:%d/mp3web/testjson/", LoopbackServer::UnusedPort());
  const AdCatalogueFetchResult r = FetchArtistCatalogue(11, stop);
  EXPECT_EQ(r.requests, 1);
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(IsArtistFetched(11));
  EXPECT_EQ(g_nAdCatalogueCount, 1);
  EXPECT_EQ(ReadFile(dir.File("adinfo.dat")).size(), 4 + sizeof(AdCatalogueRecord));
}

TEST_F(AdCataloguePages, APageThatCannotBeStoredYieldsNothingAndDoesNotMarkTheArtist) {
  // With the key-data folder pointing at a missing directory, the page is still requested once,
  // but it yields 0 and adds nothing.
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", dir.File("no-such-folder").c_str());
  int notAdded = 0;
  EXPECT_EQ(FetchCataloguePage(11, 1, notAdded), 0);
  EXPECT_EQ(server->Requests("record_id=11&page_id=1"), 1);
  EXPECT_EQ(g_nAdCatalogueCount, 0);
  EXPECT_FALSE(IsArtistFetched(11));
}

TEST_F(AdCataloguePages, TheRequestNamesArtistAndPage) {
  // The address is the database base followed by mp3ad_json.asp, with the artist and the page as
  // query values, here 12 and 3.
  EXPECT_EQ(CataloguePageAddress(12, 3), server->DataBase() + "mp3ad_json.asp?record_id=12&page_id=3");
}

// The page reader: what a page yields and which of its entries stay.
TEST_F(AdCataloguePages, PageRepliesYieldTheirElementsOrNothing) {
  const std::string entry = R"({"ad_id": "1", "mp3id": "10", "name": "a.tpl", "ad_desc": "欢迎"})";
  const std::string second = R"({"ad_id": "2", "mp3id": "20", "name": "b.tpl"})";
  struct Case {
    std::string reply;
    int yield;
    int added;
  };
  // yield is what the reader returns and added is how many entries are kept; the last case yields
  // 1 but adds 0, so an entry with a refused name still counts in yield.
  const Case cases[] = {
      {"{\"admp3info\": [" + entry + ", " + second + "]}", 2, 2},
      {"// a comment\n{\"admp3info\": [" + entry + "]}", 1, 1},
      {R"({"admp3info": []})", 0, 0},
      {R"({"admp3info": {"ad_id": "1"}})", 0, 0},
      {R"({"other": [1]})", 0, 0},
      {"not json", 0, 0},
      {"[]", 0, 0},
      // A member that is not text ends the page: what came before stays, the page yields nothing.
      {"{\"admp3info\": [" + entry + R"(, {"ad_id": 2, "mp3id": "20"}, )" + second + "]}", 0, 1},
      {R"({"admp3info": [{"ad_id": "3", "name": ["x"]}]})", 0, 0},
      // A template name that is no plain file name is never added.
      {R"({"admp3info": [{"ad_id": "4", "name": "../adinfo.dat"}]})", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Reset for each case, so the count reflects only this reply.
    ResetCatalogueState(dir.Path());
    int notAdded = 0;
    EXPECT_EQ(AddAdCataloguePage(Gb(c.reply.c_str()), 11, notAdded), c.yield);
    EXPECT_EQ(g_nAdCatalogueCount, c.added);
  }
  ResetCatalogueState(dir.Path());
  int notAdded = 0;
  AddAdCataloguePage(Gb(("{\"admp3info\": [" + entry + "]}").c_str()), 11, notAdded);
  EXPECT_EQ(std::string(g_pAdCatalogue[0].text), Gb("欢迎"));
  EXPECT_EQ(g_pAdCatalogue[0].artist_id, 11);
  EXPECT_EQ(g_pAdCatalogue[0].sample, 0) << "a missing member reads as 0";
}

}  // namespace
