// Clip records as the list files hold them, the values each kind of clip gets, and the list files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <memory>

#include "ClipsTestSupport.h"
#include "clips/ClipListFile.h"
#include "clips/ClipRecordFill.h"

namespace {

using namespace clipstest;

std::unique_ptr<ClipRecord[]> MusicTable() {
  return std::make_unique<ClipRecord[]>(kClipTableSize);
}

std::unique_ptr<TextClipRecord[]> TextTable() {
  return std::make_unique<TextClipRecord[]>(kClipTableSize);
}

ClipRecord Named(int i) {
  ClipRecord r{};
  std::snprintf(r.path, sizeof r.path, "/music/%d.mp3", i);
  r.seconds = i;
  return r;
}

TEST(ClipListFileTest, FileSizesFollowTheRecordCount) {
  ScratchFolder folder;
  auto music = MusicTable();
  auto text = TextTable();
  for (int i = 0; i < 3; ++i) {
    music[i] = Named(i);
    text[i].clip = Named(i);
    std::snprintf(text[i].text, sizeof text[i].text, "advertisement %d", i);
  }
  const struct {
    const char* name;
    bool textRecords;
    int count;
    std::size_t bytes;
  } cases[] = {{"none", false, 0, 4}, {"music", false, 3, 5308}, {"text", true, 3, 11452}};
  for (const auto& c : cases) {
    const std::string path = folder / c.name;
    ASSERT_TRUE(c.textRecords ? SaveClipList(path.c_str(), text.get(), c.count)
                              : SaveClipList(path.c_str(), music.get(), c.count));
    EXPECT_EQ(ReadBytes(path).size(), c.bytes) << c.name;
  }

  auto back = TextTable();
  ASSERT_EQ(LoadClipList((folder / "text").c_str(), back.get(), kClipTableSize), 3);
  EXPECT_STREQ(back[2].clip.path, "/music/2.mp3");
  EXPECT_STREQ(back[2].text, "advertisement 2");
  auto musicBack = MusicTable();
  EXPECT_EQ(LoadClipList((folder / "none").c_str(), musicBack.get(), kClipTableSize), 0);
}

TEST(ClipListFileTest, LoadingStopsAtTheTableAndAtTheData) {
  ScratchFolder folder;
  auto table = MusicTable();
  // A count beyond the table: 1200 records on file, 1000 loaded.
  auto big = std::make_unique<ClipRecord[]>(1200);
  for (int i = 0; i < 1200; ++i) big[i] = Named(i);
  ASSERT_TRUE(SaveClipList((folder / "big").c_str(), big.get(), 1200));
  EXPECT_EQ(LoadClipList((folder / "big").c_str(), table.get(), kClipTableSize), 1000);
  EXPECT_STREQ(table[999].path, "/music/999.mp3");

  // A count beyond the data: only whole records are taken.
  std::vector<std::uint8_t> bytes = ReadBytes(folder / "big");
  bytes.resize(4 + 2 * sizeof(ClipRecord) + 100);
  WriteBytes(folder / "cut", bytes);
  EXPECT_EQ(LoadClipList((folder / "cut").c_str(), table.get(), kClipTableSize), 2);

  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } empty[] = {{"negative", {0xFF, 0xFF, 0xFF, 0xFF}}, {"short", {3, 0}}, {"nothing", {}}};
  for (const auto& c : empty) {
    WriteBytes(folder / c.name, c.bytes);
    EXPECT_EQ(LoadClipList((folder / c.name).c_str(), table.get(), kClipTableSize), 0) << c.name;
  }
  EXPECT_EQ(LoadClipList((folder / "missing").c_str(), table.get(), kClipTableSize), 0);

  // The page's own rule decides which records stay; the table fills up with those.
  int seen = 0;
  const int kept = LoadClipList((folder / "big").c_str(), table.get(), 10, [&seen](ClipRecord& r) {
    ++seen;
    return r.seconds % 2 == 1;
  });
  EXPECT_EQ(kept, 10);
  EXPECT_EQ(seen, 20);
  EXPECT_STREQ(table[9].path, "/music/19.mp3");
}

// Whether a list reads back as a whole: its count and exactly that many records in a regular file.
TEST(ClipListFileTest, AListReadsBackWholeOnlyAsItWasWritten) {
  ScratchFolder folder;
  auto table = TextTable();
  for (int i = 0; i < 3; ++i) table[i].clip = Named(i);
  ASSERT_TRUE(SaveClipList((folder / "three").c_str(), table.get(), 3));
  ASSERT_TRUE(SaveClipList((folder / "empty").c_str(), table.get(), 0));
  const std::vector<std::uint8_t> three = ReadBytes(folder / "three");
  std::vector<std::uint8_t> cut(three.begin(), three.end() - 100), longer = three;
  longer.push_back(0);
  std::vector<std::uint8_t> tooMany;
  PutLe(tooMany, kClipTableSize + 1, 4);
  tooMany.resize(4 + (kClipTableSize + 1) * sizeof(TextClipRecord));
  WriteBytes(folder / "cut", cut);
  WriteBytes(folder / "longer", longer);
  WriteBytes(folder / "negative", {0xFF, 0xFF, 0xFF, 0xFF});
  WriteBytes(folder / "short", {3, 0});
  WriteBytes(folder / "nothing", {});
  WriteBytes(folder / "too-many", tooMany);
  std::filesystem::create_directory(folder / "a-folder");
  ASSERT_EQ(mkfifo((folder / "a-fifo").c_str(), 0600), 0);
  // A list on a drive that is not mounted: the name stands, its file does not.
  std::filesystem::create_symlink(folder / "unmounted/three", folder / "a-dangling-link");
  const struct {
    const char* name;
    ClipListState state;
    std::size_t records;
  } cases[] = {
      {"three", ClipListState::kWhole, 3},      {"empty", ClipListState::kWhole, 0},
      {"missing", ClipListState::kMissing, 0},  {"cut", ClipListState::kDamaged, 0},
      {"longer", ClipListState::kDamaged, 0},   {"negative", ClipListState::kDamaged, 0},
      {"short", ClipListState::kDamaged, 0},    {"nothing", ClipListState::kDamaged, 0},
      {"too-many", ClipListState::kDamaged, 0}, {"a-folder", ClipListState::kDamaged, 0},
      {"a-fifo", ClipListState::kDamaged, 0},   {"a-dangling-link", ClipListState::kDamaged, 0},
  };
  for (const auto& c : cases) {
    std::vector<TextClipRecord> records(1);
    std::string why;
    EXPECT_EQ(ReadWholeClipList((folder / c.name).c_str(), &records, &why), c.state) << c.name;
    EXPECT_EQ(records.size(), c.records) << c.name;
    EXPECT_EQ(why.empty(), c.state != ClipListState::kDamaged) << c.name << ": " << why;
  }
  // The same bytes are no whole list of the other record size.
  std::vector<ClipRecord> music;
  EXPECT_EQ(ReadWholeClipList((folder / "three").c_str(), &music), ClipListState::kDamaged);
  // The pages' loader never waits on a FIFO either, and takes a folder for an empty list.
  EXPECT_EQ(LoadClipList((folder / "a-fifo").c_str(), table.get(), kClipTableSize), 0);
  EXPECT_EQ(LoadClipList((folder / "a-folder").c_str(), table.get(), kClipTableSize), 0);
}

TEST(ClipListFileTest, LoadedRecordsAreTerminatedAndTheirReservedFieldCleared) {
  ScratchFolder folder;
  std::vector<std::uint8_t> file;
  PutLe(file, 1, 4);
  std::vector<std::uint8_t> record(sizeof(TextClipRecord), 'x');
  file.insert(file.end(), record.begin(), record.end());
  WriteBytes(folder / "dirty", file);
  auto table = TextTable();
  ASSERT_EQ(LoadClipList((folder / "dirty").c_str(), table.get(), kClipTableSize), 1);
  const TextClipRecord& r = table[0];
  EXPECT_EQ(std::strlen(r.clip.path), sizeof r.clip.path - 1);
  EXPECT_EQ(std::strlen(r.clip.fileTime), sizeof r.clip.fileTime - 1);
  EXPECT_EQ(std::strlen(r.clip.title), sizeof r.clip.title - 1);
  EXPECT_EQ(std::strlen(r.clip.comment), sizeof r.clip.comment - 1);
  EXPECT_EQ(std::strlen(r.clip.year), sizeof r.clip.year - 1);
  EXPECT_EQ(std::strlen(r.clip.pcmCachePath), sizeof r.clip.pcmCachePath - 1);
  EXPECT_EQ(std::strlen(r.text), sizeof r.text - 1);
  EXPECT_EQ(r.clip.reserved, 0);

  // Saved again, the four reserved bytes at 740 are zero.
  ASSERT_TRUE(SaveClipList((folder / "clean").c_str(), table.get(), 1));
  const std::vector<std::uint8_t> saved = ReadBytes(folder / "clean");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(saved[4 + 740 + i], 0) << i;
}

TEST(ClipListFileTest, AFailedSaveKeepsTheOldList) {
  ScratchFolder folder;
  auto table = MusicTable();
  for (int i = 0; i < 3; ++i) table[i] = Named(i);
  const std::string path = folder / "list.dat";
  ASSERT_TRUE(SaveClipList(path.c_str(), table.get(), 1));
  EXPECT_FALSE(SaveClipList((folder / "no-such-folder/list.dat").c_str(), table.get(), 1));

  // A disk that takes no more than 2000 bytes per file: the longer list cannot be written whole.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 2000;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = SaveClipList(path.c_str(), table.get(), 3);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(path).size(), 4 + sizeof(ClipRecord));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no part file left";
}

// A list file is made like every other file of the program, under the umask in force.
TEST(ClipListFileTest, AListFileHasTheModeOfEveryOtherFile) {
  ScratchFolder folder;
  auto table = MusicTable();
  table[0] = Named(0);
  for (mode_t mask : {022u, 002u, 077u}) {
    SCOPED_TRACE(mask);
    const mode_t old = umask(mask);
    const std::string path = folder / ("list" + std::to_string(mask) + ".dat");
    const std::string other = folder / ("other" + std::to_string(mask) + ".dat");
    const bool saved = SaveClipList(path.c_str(), table.get(), 1);
    std::FILE* f = std::fopen(other.c_str(), "wb");
    umask(old);
    ASSERT_TRUE(saved);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct stat list {}, plain {};
    ASSERT_EQ(stat(path.c_str(), &list), 0);
    ASSERT_EQ(stat(other.c_str(), &plain), 0);
    EXPECT_EQ(list.st_mode & 0777, plain.st_mode & 0777);
    EXPECT_EQ(list.st_mode & 0777, 0666 & ~mask);
  }
}

TEST(ClipRecordFillTest, WavClipFields) {
  PcmWaveFormat format{1, 2, 44100, 176400, 4, 16};
  ClipRecord r;
  std::memset(&r, 0x55, sizeof r);
  ASSERT_TRUE(FillWavClipRecord(r, "/music/a.wav", format, 352836));
  EXPECT_STREQ(r.path, "/music/a.wav");
  EXPECT_EQ(r.sampleRate, 44100);
  EXPECT_EQ(r.rateValue, 176400);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.mode, 16);
  EXPECT_EQ(r.size, 352836);
  EXPECT_EQ(r.seconds, 2);
  EXPECT_EQ(r.frameCount, 0);
  EXPECT_EQ(r.frameLength, 0);
  EXPECT_STREQ(r.fileTime, "");
  EXPECT_EQ(r.copyright, 99);
  EXPECT_EQ(r.original, 99);
  EXPECT_STREQ(r.title, "WAV文件");
  EXPECT_STREQ(r.artist, "");
  EXPECT_EQ(r.track, 99);
  EXPECT_EQ(r.genre, 99);
  EXPECT_EQ(r.kind, kClipWav);
  EXPECT_EQ(r.reserved, 0);
  EXPECT_STREQ(r.peakIndexPath, "");

  // Formats that cannot be scanned or divided by, and a path that would have to be cut.
  const PcmWaveFormat refused[] = {{1, 2, 44100, 0, 4, 16}, {1, 0, 44100, 176400, 4, 16},
                                   {1, 3, 44100, 264600, 6, 16}, {1, 2, 0, 176400, 4, 16},
                                   {1, 2, 44100, 176400, 4, 0},      {1, 2, 44100, 264600, 6, 16},
                                   {1, 2, 44100, 176400, 6, 16},     {1, 2, 44100, 264600, 4, 16},
                                   {1, 1, 22050, 88200, 4, 16},      {1, 1, 8000, 8000, 2, 8}};
  for (const PcmWaveFormat& f : refused) {
    EXPECT_FALSE(FillWavClipRecord(r, "/music/a.wav", f, 352836)) << f.nChannels << " " << f.nAvgBytesPerSec;
  }
  const std::string longPath(600, 'p');
  EXPECT_FALSE(FillWavClipRecord(r, longPath.c_str(), format, 352836));
}

TEST(ClipRecordFillTest, Mp3ClipFields) {
  Mp3FileFacts cbr;
  cbr.bitrate = 128;
  cbr.frameLength = 417;
  cbr.sampleRate = 44100;
  cbr.channels = 2;
  cbr.channelMode = 1;
  cbr.fileLength = 1310720;
  std::strcpy(cbr.timeText, "2026-03-05 09:05:07");
  cbr.copyright = 1;
  cbr.original = 0;
  cbr.samplesPerFrame = 1152;
  Id3TagInfo tag;
  tag.title = "Title of twenty char          ";
  tag.artist = "ThirtyCharacterArtistFillsItAl";
  tag.album = "   ";
  tag.comment = "comment  ";
  tag.year = "2026";
  tag.track = 7;
  tag.genre = 12;
  ClipRecord r;
  ASSERT_TRUE(FillMp3ClipRecord(r, "/music/b.mp3", cbr, tag, false));
  EXPECT_EQ(r.rateValue, 131072);
  EXPECT_EQ(r.seconds, 80) << "1024-based kilobits";
  EXPECT_EQ(r.frameCount, 1310720 / 417);
  EXPECT_EQ(r.frameLength, 417);
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.size, 1310720);
  EXPECT_STREQ(r.fileTime, "2026-03-05 09:05:07");
  EXPECT_EQ(r.copyright, 1);
  EXPECT_STREQ(r.title, "Title of twenty char");
  EXPECT_STREQ(r.artist, "ThirtyCharacterArtistFillsItAl");
  EXPECT_STREQ(r.album, "");
  EXPECT_STREQ(r.comment, "comment");
  EXPECT_STREQ(r.year, "2026");
  EXPECT_EQ(r.track, 7);
  EXPECT_EQ(r.kind, kClipMp3Cbr);

  // A VBR clip counts the header's frames; kind 6 for the produced-advertisement list.
  Mp3FileFacts vbr = cbr;
  vbr.vbrKind = 2;
  vbr.vbrFrames = 3000;
  ASSERT_TRUE(FillMp3ClipRecord(r, "/music/c.mp3", vbr, tag, false));
  EXPECT_EQ(r.frameCount, 3000);
  EXPECT_EQ(r.seconds, 3000 * 1152 / 44100);
  EXPECT_EQ(r.kind, kClipMp3Xing);
  ASSERT_TRUE(FillMp3ClipRecord(r, "/music/c.mp3", vbr, tag, true));
  EXPECT_EQ(r.kind, kClipProduced);

  // No bit rate, frame length or rate: no division, zero values.
  Mp3FileFacts none = cbr;
  none.bitrate = 0;
  none.frameLength = 0;
  ASSERT_TRUE(FillMp3ClipRecord(r, "/music/d.mp3", none, tag, false));
  EXPECT_EQ(r.seconds, 0);
  EXPECT_EQ(r.frameCount, 0);
  none.vbrKind = 1;
  none.sampleRate = 0;
  ASSERT_TRUE(FillMp3ClipRecord(r, "/music/d.mp3", none, tag, false));
  EXPECT_EQ(r.seconds, 0);
}

}  // namespace
