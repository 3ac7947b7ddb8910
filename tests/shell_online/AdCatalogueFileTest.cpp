/*
 * Tests the catalogue array and its file directly. AddAdCatalogueEntry turns text fields into
 * fixed records and refuses a repeat for the same artist, as well as names that are not plain file
 * names. SaveAdCatalogueFile and LoadAdCatalogueFile write and read a count followed by records,
 * and loading waits on the catalogue mutex. Each test starts from a reset state in its own scratch
 * folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "online/AdCatalogueFile.h"
#include "program/Globals.h"
#include "tests/shell_online/TestSupport.h"
#include "webdata/CatalogueRecords.h"

namespace {

// Fixed values fill the other text fields; mp3cmp "258" is later checked as the bytes 2 and 1,
// since 258 = 1 * 256 + 2.
AdCatalogueEntryText Entry(const char* adId, const char* mp3id, const char* name) {
  AdCatalogueEntryText e;
  e.ad_id = adId;
  e.mp3id = mp3id;
  e.name = name;
  e.ad_desc = "text";
  e.mp3len = "5";
  e.mp3cmp = "258";
  return e;
}

class AdCatalogueFileTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  void SetUp() override { ResetCatalogueState(dir.Path()); }
};

TEST_F(AdCatalogueFileTest, DuplicatesPerArtistAndHostileNames) {
  WriteFile(dir.File("t1.tpl"), "123");
  // The same entry for artist 11 is refused the second time, but it is accepted for artist 12, and
  // it is also accepted with a different mp3id and name.
  EXPECT_TRUE(AddAdCatalogueEntry(Entry("1", "10", "t1.tpl"), 11));
  EXPECT_FALSE(AddAdCatalogueEntry(Entry("1", "10", "t1.tpl"), 11));
  EXPECT_TRUE(AddAdCatalogueEntry(Entry("1", "10", "t1.tpl"), 12));
  EXPECT_TRUE(AddAdCatalogueEntry(Entry("1", "11", "t2.tpl"), 11));
  for (const char* hostile : {"../x", "a\\..\\b", "/etc/passwd", ""})
    EXPECT_FALSE(AddAdCatalogueEntry(Entry("2", "20", hostile), 11)) << hostile;
  // A 600-character name is refused, and the count stays at the three entries accepted above.
  EXPECT_FALSE(AddAdCatalogueEntry(Entry("3", "30", std::string(600, 'n').c_str()), 11));
  ASSERT_EQ(g_nAdCatalogueCount, 3);
  const AdCatalogueRecord& r = g_pAdCatalogue[0];
  EXPECT_EQ(r.artist_id, 11);
  // t1.tpl was written with 3 bytes, so the first record shows the file as present with length 3;
  // t2.tpl was never written, so the third record has no file.
  EXPECT_EQ(r.file_present, 1);
  EXPECT_EQ(r.file_len, 3);
  EXPECT_EQ(r.text_len, 4);
  EXPECT_EQ(r.mp3cmp[0], 2);
  EXPECT_EQ(r.mp3cmp[1], 1);
  EXPECT_EQ(g_pAdCatalogue[2].file_present, 0);

  AdCatalogueEntryText blank;
  blank.name = "t3.tpl";
  EXPECT_TRUE(AddAdCatalogueEntry(blank, 11));  // missing values read as 0 and empty text
  EXPECT_EQ(g_pAdCatalogue[3].ad_id, 0);
  EXPECT_STREQ(g_pAdCatalogue[3].text, "");
}

TEST_F(AdCatalogueFileTest, SaveAndLoadRoundTrip) {
  EXPECT_FALSE(LoadAdCatalogueFile());
  for (int i = 0; i < 3; ++i) AddAdCatalogueEntry(Entry(std::to_string(i).c_str(), "1", "a.tpl"), 11);
  ASSERT_TRUE(SaveAdCatalogueFile());
  EXPECT_EQ(ReadFile(dir.File("adinfo.dat")).size(), 4u + 3 * sizeof(AdCatalogueRecord));
  g_nAdCatalogueCount = 0;
  ASSERT_TRUE(LoadAdCatalogueFile());
  EXPECT_EQ(g_nAdCatalogueCount, 3);
  EXPECT_EQ(g_pAdCatalogue[2].ad_id, 2);

  // A file shorter than its count keeps the whole records it has.
  std::string cut = ReadFile(dir.File("adinfo.dat"));
  // Cutting 10 bytes breaks the third record, so loading keeps the two whole ones; a zero count
  // with nothing after it loads as empty.
  cut.resize(cut.size() - 10);
  WriteFile(dir.File("adinfo.dat"), cut);
  ASSERT_TRUE(LoadAdCatalogueFile());
  EXPECT_EQ(g_nAdCatalogueCount, 2);
  WriteFile(dir.File("adinfo.dat"), std::string(4, '\0'));
  ASSERT_TRUE(LoadAdCatalogueFile());
  EXPECT_EQ(g_nAdCatalogueCount, 0);
}

// The selection page reads the file while the start-up dictionary download may rebuild the array:
// the read waits for the catalogue's lock.
TEST_F(AdCatalogueFileTest, LoadingWaitsForTheCatalogueLock) {
  AddAdCatalogueEntry(Entry("1", "1", "a.tpl"), 11);
  ASSERT_TRUE(SaveAdCatalogueFile());
  // The test thread holds the catalogue mutex, so the loader thread must block; the 300 ms sleep
  // gives it time to finish if it did not wait.
  std::unique_lock<std::mutex> download(CatalogueMutex());
  std::atomic<bool> loaded{false};
  std::thread page([&] {
    LoadAdCatalogueFile();
    loaded = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(loaded) << "the array is left alone while the download holds the lock";
  download.unlock();
  page.join();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(g_nAdCatalogueCount, 1);
}

}  // namespace
