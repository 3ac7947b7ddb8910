/*
 * Checks how AdVoiceComposition loads a voice template and fetches missing key-word and phrase
 * clips from a CatalogueServer run on this machine, and how ClipDownload judges a reply. One
 * server serves the whole suite. For each test, SetUp resets the catalogue state into a scratch
 * folder, points the global clip base address at the server, clears its request log and writes a
 * ten-block template with a key-word slot and a phrase slot. Downloads run on their own threads
 * and clear g_bBusy when they end. Segments and the display change only when
 * FakePort::PumpUntilIdle hands the results to the composition, so tests pump before checking
 * them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "production/model/AdVoiceComposition.h"
#include "production/model/ClipDownload.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// Records use the sample file's real size as their length, so a whole download passes the length
// check.
int SampleClipBytes(const std::string& name) {
  return static_cast<int>(std::filesystem::file_size(std::string(ORV_CATALOGUE_SAMPLE) + "/clips/" + name));
}

// Looks through every status shown, not only the last one.
bool HasStatus(const FakePort& port, const std::string& text) {
  for (const std::string& s : port.statuses)
    if (s == text) return true;
  return false;
}

// A template of 10 blocks with a key word and a phrase slot: "aaaa" KEY1 "bbbb" PHR1 "cccc".
class CompositionFetch : public ::testing::Test {
 protected:
  // One server is shared by every test; SetUp only checks and resets it.
  static void SetUpTestSuite() { server = new CatalogueServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server->Running());
    ResetCatalogueState(dir.Path());
    // "%s" copies the address as it is, whatever characters it holds.
    std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "%s", server->ClipBase().c_str());
    // Clears the request log, so Requests and Log count only this test's downloads.
    server->Reset();
    // The two slots split the ten blocks into fixed parts of two blocks each, and carry the names
    // KEY1 and PHR1 that the records below use.
    WriteFile(dir.File("t.tpl"), TemplateFileBytes(VoiceTemplate(MakeTables(10, 100, 1152), std::vector<std::uint8_t>(1000),
                                                                 {Slot(2, 4, 2, 51, 4, 8, "KEY1"), Slot(6, 8, 3, 61, 12, 16, "PHR1")})));
    // The catalogue text spells out the five segments: aaaa, KEY1, bbbb, PHR1, cccc.
    index = AddCatalogueRecord("t.tpl", "aaaaKEY1bbbbPHR1cccc");
  }

  // Copying a sample clip into the key-data folder means no download is needed for it.
  void Install(const std::string& name) {
    std::filesystem::copy_file(std::string(ORV_CATALOGUE_SAMPLE) + "/clips/" + name, dir.File(name));
  }

  AdVoiceComposition::LoadResult Load() { return composition.LoadAdVoiceTemplate(index); }

  static CatalogueServer* server;
  ScratchFolder dir;
  NoticeRecorder notices;
  FakePort port;
  AdVoiceComposition composition{&port};
  int index = 0;
};

CatalogueServer* CompositionFetch::server = nullptr;

TEST_F(CompositionFetch, TheLoaderFetchesMissingSlotClipsAndTheWindowThreadLoadsThem) {
  // The second record names its clip with a folder part; only the file name is requested and
  // stored, as checked below.
  SetKeyPhraseRecords({Record(11, 2, 51, "KEY1", "clip_11_101.mp3key", 0, 5, SampleClipBytes("clip_11_101.mp3key")),
                       Record(11, 3, 61, "PHR1", "voices\\clip_12_104.mp3key", 1, 6,
                              SampleClipBytes("clip_12_104.mp3key"))});
  ASSERT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  // Both slot clips are missing, so loading starts one download for each.
  EXPECT_EQ(composition.ActiveJobs(), 2);
  EXPECT_TRUE(g_bBusy);
  // The downloads end on their own threads, but only the window thread fills the segments.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (g_bBusy && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The downloads have ended here, but their results still wait on the port.
  ASSERT_FALSE(g_bBusy);
  EXPECT_EQ(composition.Segments()[1].blockCount, 0);
  EXPECT_EQ(composition.Segments()[3].blockCount, 0);
  // Pumping hands over the finished downloads; only now do the segments get blocks.
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  EXPECT_GT(composition.Segments()[1].blockCount, 0);
  EXPECT_GT(composition.Segments()[3].blockCount, 0);
  EXPECT_EQ(composition.Segments()[3].audioSource, 3);
  // The clip with a folder part is fetched and stored under its file name, once each.
  EXPECT_TRUE(Exists(dir.File("clip_12_104.mp3key")));
  EXPECT_EQ(server->Requests("/mp3web/mp3key/clip_12_104.mp3key"), 1);
  EXPECT_EQ(server->Requests("/mp3web/mp3key/clip_11_101.mp3key"), 1);
  // No request beyond the two clips was made.
  EXPECT_EQ(server->Log().size(), 2u);
  // The display took the clips in: the key word's blocks 0..4 and the phrase's 1..5 joined.
  EXPECT_EQ(composition.Display().count, 2 + 5 + 2 + 5 + 2);
}

// A template in the key-data folder that cannot be loaded is removed, so that the next
// synchronisation fetches it again, and the user is told.
TEST_F(CompositionFetch, ARefusedTemplateIsRemovedAndTold) {
  // A template with no slots: it is cut in half for the first case and kept whole for the last
  // check.
  const std::string whole = TemplateFileBytes(VoiceTemplate(MakeTables(10, 100, 1152), std::vector<std::uint8_t>(1000), {}));
  TemplateSpec noBlocks = VoiceTemplate(MakeTables(10, 100, 1152), std::vector<std::uint8_t>(1000), {});
  noBlocks.blocks = {};
  TemplateSpec notATemplate = VoiceTemplate(MakeTables(10, 100, 1152), std::vector<std::uint8_t>(1000), {});
  notATemplate.type = 3;
  const struct {
    const char* what;
    std::string bytes;
    AdVoiceComposition::LoadResult result;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2), AdVoiceComposition::LoadResult::kDamaged},
      {"no blocks", TemplateFileBytes(noBlocks), AdVoiceComposition::LoadResult::kNoBlocks},
      {"not a template", TemplateFileBytes(notATemplate), AdVoiceComposition::LoadResult::kNotATemplate},
  };
  for (const auto& c : cases) {
    // Each case is judged by its own statuses only.
    port.statuses.clear();
    WriteFile(dir.File("t.tpl"), c.bytes);
    EXPECT_EQ(Load(), c.result) << c.what;
    // Every refused template is deleted from the key-data folder, whatever the reason.
    EXPECT_FALSE(Exists(dir.File("t.tpl"))) << c.what;
    // All three refusals show the same status naming the file.
    EXPECT_TRUE(HasStatus(port, Gb("广告模板文件t.tpl已损坏，无法载入"))) << c.what;
  }
  // A template that is whole stays.
  WriteFile(dir.File("t.tpl"), whole);
  EXPECT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  EXPECT_TRUE(Exists(dir.File("t.tpl")));
}

TEST_F(CompositionFetch, ChosenClipsAreTakenOnlyWhenTheReplyPasses) {
  // Both slot clips are present, so loading fetches nothing and only the replacements below
  // download.
  Install("clip_11_101.mp3key");
  Install("clip_11_201.mp3key");
  const int good = SampleClipBytes("clip_11_102.mp3key");
  struct Case {
    const char* what;
    KeyPhraseRecord record;
    const char* status;  // UTF-8, %s the clip name, %d %d the lengths
    const char* stored;  // the file that appears in the key-data folder, if any
    bool replaced;
  } cases[] = {
      {"a whole clip", Record(11, 2, 51, "K2", "clip_11_102.mp3key", 0, 4, good), "提取广告声音文件 %s 结束",
       "clip_11_102.mp3key", true},
      {"a clip with a folder part", Record(11, 2, 51, "K3", "voices\\clip_12_104.mp3key", 0, 4, 100),
       "提取广告声音文件 %s 结束", "clip_12_104.mp3key", true},
      {"shorter than its record says", Record(11, 2, 51, "K4", "clip_11_103.mp3key", 0, 4, 999999),
       "提取广告声音文件 %s 失败，[%d/%d]长度大小错误 请检查服务器网络设置", nullptr, false},
      {"a short page naming 404.0", Record(11, 2, 51, "K5", "absent.mp3key", 0, 4, 999999),
       "提取广告声音文件 %s 失败，声音文件不存在 请检查与服务商联系", nullptr, false},
      {"a long enough !DOCTYPE page", Record(11, 2, 51, "K6", "absent.mp3key", 0, 4, 10),
       "提取广告声音文件 %s 失败，请检查服务器网络文件是否存在", nullptr, false},
      {"a name that is no file name", Record(11, 2, 51, "K7", "voices\\..", 0, 4, 10),
       "广告声音文件名 %s 无效，无法提取", nullptr, false},
  };
  // The two slot records come first, so case i's record sits at index i + 2.
  std::vector<KeyPhraseRecord> records = {Record(11, 2, 51, "KEY1", "clip_11_101.mp3key", 0, 5, 1),
                                          Record(11, 3, 61, "PHR1", "clip_11_201.mp3key", 0, 5, 1)};
  for (const Case& c : cases) records.push_back(c.record);
  SetKeyPhraseRecords(records);
  ASSERT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    port.statuses.clear();
    server->Reset();
    const std::string before = composition.Segments()[1].text;
    const auto result = composition.ReplaceSegmentClip(1, static_cast<int>(i) + 2);
    // A replacement either finishes at once or starts a download; none of these cases is refused.
    EXPECT_NE(result, AdVoiceComposition::EditResult::kRefused) << c.what;
    // Another edit waits until the download has ended.
    if (result == AdVoiceComposition::EditResult::kFetching) {
      // While a clip is being fetched, other edits of the list are refused.
      EXPECT_EQ(composition.DeleteSegment(0), AdVoiceComposition::EditResult::kRefused) << c.what;
    }
    ASSERT_TRUE(port.PumpUntilIdle(composition)) << c.what;
    const std::string name = c.record.clip;
    std::string want = Gb(c.status);
    // The status names the clip as the record spells it, folder part included.
    want.replace(want.find("%s"), 2, name);
    // The reply's length is printed here and depends on the server, so only the text before it and
    // the record's length after the slash are compared.
    const std::size_t lengths = want.find("%d/%d");
    ASSERT_FALSE(port.statuses.empty()) << c.what;
    const std::string& last = port.statuses.back();
    if (lengths == std::string::npos) {
      EXPECT_EQ(last, want) << c.what;
    } else {
      // The reply's length, then the record's.
      EXPECT_EQ(last.substr(0, lengths), want.substr(0, lengths)) << c.what;
      EXPECT_NE(last.find("/" + std::to_string(c.record.mp3len) + "]"), std::string::npos) << c.what;
    }
    if (c.stored != nullptr) {
      EXPECT_TRUE(Exists(dir.File(c.stored))) << c.what;
    }
    // A failed reply is never stored under the clip's name.
    EXPECT_FALSE(Exists(dir.File("absent.mp3key"))) << c.what;
    // The segment's text changes exactly when the clip was taken.
    EXPECT_EQ(composition.Segments()[1].text == before, !c.replaced) << c.what;
    if (c.replaced) {
      EXPECT_GT(composition.Segments()[1].blockCount, 0) << c.what;
    }
  }
}

TEST_F(CompositionFetch, InsertedClipsAreFetchedFirstAndAFailureLeavesTheListAsItWas) {
  Install("clip_11_101.mp3key");
  Install("clip_11_201.mp3key");
  SetKeyPhraseRecords({Record(11, 2, 51, "KEY1", "clip_11_101.mp3key", 0, 5, 1),
                       Record(11, 3, 61, "PHR1", "clip_11_201.mp3key", 0, 5, 1),
                       Record(11, 3, 61, "NEW", "clip_11_202.mp3key", 0, 3, SampleClipBytes("clip_11_202.mp3key")),
                       Record(11, 3, 61, "GONE", "absent.mp3key", 0, 3, 999999)});
  ASSERT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  ASSERT_EQ(composition.Segments().Count(), 5);

  // Record 3's clip is not on the server, so the insert starts a download that fails.
  EXPECT_EQ(composition.InsertKeyPhrase(3, 2, kPhrase), AdVoiceComposition::EditResult::kFetching);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  // The failed insert leaves the list and its display unchanged.
  EXPECT_EQ(composition.Segments().Count(), 5);
  EXPECT_EQ(composition.Display().statusText, "aaaaKEY1bbbbPHR1cccc");

  // Record 2 is fetched first and inserted only when the pump hands it over; position 5 puts it
  // after the five segments.
  EXPECT_EQ(composition.InsertKeyPhrase(2, 5, kPhrase), AdVoiceComposition::EditResult::kFetching);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  ASSERT_EQ(composition.Segments().Count(), 6);
  EXPECT_STREQ(composition.Segments()[5].text, "NEW");
  EXPECT_EQ(composition.Segments()[5].slotOrdinal, 2);
  EXPECT_EQ(composition.Display().statusText, "aaaaKEY1bbbbPHR1ccccNEW");
  // Now that the clip is there, it goes in at once.
  EXPECT_EQ(composition.InsertKeyPhrase(2, 0, kPhrase), AdVoiceComposition::EditResult::kDone);
  // Position 0 puts the clip before the first segment.
  EXPECT_EQ(composition.Display().statusText, "NEWaaaaKEY1bbbbPHR1ccccNEW");

  // A clip that arrives after the composition was emptied goes nowhere.
  std::filesystem::remove(dir.File("clip_11_202.mp3key"));
  // The clip file was removed, so this insert has to fetch it again.
  EXPECT_EQ(composition.InsertKeyPhrase(2, 0, kPhrase), AdVoiceComposition::EditResult::kFetching);
  // Empties the list while the download is still running.
  composition.ResetComposition();
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  // The clip is still stored when its download ends, but nothing goes into the emptied list.
  EXPECT_TRUE(Exists(dir.File("clip_11_202.mp3key")));
  EXPECT_EQ(composition.Segments().Count(), 0);
}

TEST_F(CompositionFetch, SegmentClipsWithoutAudioAreFetchedAgain) {
  // Both clip files are there but hold no blocks: the segments' own download replaces them.
  WriteFile(dir.File("clip_11_101.mp3key"), std::string(4, '\0'));
  WriteFile(dir.File("absent.mp3key"), std::string(4, '\0'));
  SetKeyPhraseRecords({Record(11, 2, 51, "KEY1", "clip_11_101.mp3key", 0, 5, 1),
                       Record(11, 3, 61, "PHR1", "absent.mp3key", 0, 5, 4242)});
  ASSERT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  EXPECT_GT(composition.Segments()[1].blockCount, 0);
  // PHR1's download failed, so its segment stays without blocks.
  EXPECT_EQ(composition.Segments()[3].blockCount, 0);
  EXPECT_TRUE(HasStatus(port, Gb("开始从服务器提取数据 KEY1")));
  EXPECT_TRUE(HasStatus(port, Gb("提取广告声音文件 KEY1 结束")));
  // The 404 page is shorter than 512 bytes: a length failure, against the record's length.
  EXPECT_TRUE(HasStatus(port, Gb("提取广告声音文件 PHR1 失败，[331/4242]长度大小错误 请检查服务器网络设置")))
      << (port.statuses.empty() ? "" : port.statuses.back());
  // The failed reply left the old file as it was.
  EXPECT_EQ(ReadFile(dir.File("absent.mp3key")), std::string(4, '\0'));
  // The key word joined 5 blocks and the phrase none: 2 + 5 + 2 + 0 + 2.
  EXPECT_EQ(composition.Display().count, 2 + 5 + 2 + 2);
}

TEST_F(CompositionFetch, NoServerMeansNoClip) {
  // No server answers at this address, so every download fails.
  std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "http://127.0.0.1:1/mp3web/mp3key/");
  SetKeyPhraseRecords({Record(11, 2, 51, "KEY1", "clip_11_101.mp3key", 0, 5, 1),
                       Record(11, 3, 61, "PHR1", "clip_11_201.mp3key", 0, 5, 1),
                       Record(11, 3, 61, "X", "clip_11_202.mp3key", 0, 5, 1)});
  ASSERT_EQ(Load(), AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  // The load's own download failed too.
  EXPECT_EQ(composition.Segments()[1].blockCount, 0);
  // The chosen clip is not on disk, so a download starts even though no server will answer.
  EXPECT_EQ(composition.ReplaceSegmentClip(1, 2), AdVoiceComposition::EditResult::kFetching);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  // Getting no reply shows the same status as an error page.
  EXPECT_TRUE(HasStatus(port, Gb("提取广告声音文件 clip_11_202.mp3key 失败，请检查服务器网络文件是否存在")));
  // The failure still clears the busy flag.
  EXPECT_FALSE(g_bBusy);
}

TEST(ClipDownload, RepliesAreJudgedByLengthAndText) {
  // Holds both "!DOCTYPE" and "404.0".
  const std::string page = "<!DOCTYPE html><h3>HTTP Error 404.0 - Not Found</h3>";
  auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  std::string hidden(600, 'x');
  // Text checks stop at the first zero byte, so the "!DOCTYPE" placed at byte 20 is never seen.
  hidden[10] = '\0';
  hidden.replace(20, 8, "!DOCTYPE");  // after the first zero byte: not looked at
  // A reply shorter than minimum is too short, unless tell is set and it names 404.0, which gives
  // kNotOnServer. A long enough reply holding !DOCTYPE is an error page. An empty reply is
  // kNoReply even with minimum 0, and a minimum of -1 accepts five bytes.
  struct Case {
    std::string reply;
    int minimum;
    bool tell;
    ClipReplyVerdict verdict;
  } cases[] = {
      {"", 0, true, ClipReplyVerdict::kNoReply},
      {std::string(511, 'x'), 512, false, ClipReplyVerdict::kTooShort},
      {std::string(512, 'x'), 512, false, ClipReplyVerdict::kAccepted},
      {page, 10, true, ClipReplyVerdict::kErrorPage},
      {page, 1000, true, ClipReplyVerdict::kNotOnServer},
      {page, 1000, false, ClipReplyVerdict::kTooShort},
      {"404.0 is named", 1000, true, ClipReplyVerdict::kNotOnServer},
      {hidden, 512, true, ClipReplyVerdict::kAccepted},
      {std::string(5, 'x'), -1, true, ClipReplyVerdict::kAccepted},
  };
  // Failures are labelled by the reply's size, since a reply can be long or hold a zero byte.
  for (const Case& c : cases)
    EXPECT_EQ(ClipDownload::FromBytes(bytes(c.reply)).Judge(c.minimum, c.tell), c.verdict) << c.reply.size();
}

}  // namespace
