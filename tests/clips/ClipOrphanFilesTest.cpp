// The start-up's care of the lists and their analysis files: a moved or copied program folder reads
// its lists' paths as its own files and writes them back so; analysis files no list names go, but
// only when every list reads back whole, and never through a link or from a folder of the user's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ClipsTestSupport.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipListFile.h"
#include "clips/ClipOrphanFiles.h"

namespace {

using namespace clipstest;
namespace fs = std::filesystem;

ClipRecord Clip(const std::string& index, const std::string& cache) {
  ClipRecord r{};
  std::snprintf(r.path, sizeof r.path, "%s", "/home/user/music/song.mp3");
  std::snprintf(r.peakIndexPath, sizeof r.peakIndexPath, "%s", index.c_str());
  std::snprintf(r.pcmCachePath, sizeof r.pcmCachePath, "%s", cache.c_str());
  return r;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void Touch(const std::string& path, const char* text = "analysis") {
  WriteBytes(path, std::vector<std::uint8_t>(text, text + std::strlen(text)));
}

class ClipOrphanFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(program / "dat");
    fs::create_directory(program / "pcmdat");
  }
  // Both analysis files of a clip.
  void Analysis(const std::string& name) {
    Touch(program / ("dat/" + name));
    Touch(program / ("pcmdat/" + name));
  }
  void SaveMusic(const std::vector<ClipRecord>& records) {
    ASSERT_TRUE(SaveClipList((program / kMusicListFile).c_str(), records.data(), static_cast<int>(records.size())));
  }
  ScratchFolder program;
  const std::string listed = "20260101 120000.dat", orphan = "20260101 120001.dat";
};

TEST_F(ClipOrphanFilesTest, AMovedFoldersListsNameItsOwnFiles) {
  const std::string own = program.path();
  const std::string longFolder = "/" + std::string(500, 'l');
  struct {
    std::string index, cache;  // as the list holds them
    std::string wantIndex, wantCache;
  } const cases[] = {
      {"/old/place/dat/" + listed, "/old/place/pcmdat/" + listed, own + "/dat/" + listed, own + "/pcmdat/" + listed},
      {"C:\\Orvane\\dat\\wav20250101 90000.dat", "C:\\Orvane\\pcmdat\\wav20250101 90000.dat",
       own + "/dat/wav20250101 90000.dat", own + "/pcmdat/wav20250101 90000.dat"},
      {own + "/dat/a.dat", own + "/pcmdat/a.dat", own + "/dat/a.dat", own + "/pcmdat/a.dat"},
      // Files that are not in a folder of that name stay where the list says.
      {"/home/user/analysis/b.dat", "/old/place/dat/b.dat", "/home/user/analysis/b.dat", "/old/place/dat/b.dat"},
      {"/old/place/dat/", "", "/old/place/dat/", ""},
  };
  std::vector<ClipRecord> records;
  for (const auto& c : cases) records.push_back(Clip(c.index, c.cache));
  SaveMusic(records);
  auto loaded = std::make_unique<ClipRecord[]>(kClipTableSize);
  ASSERT_EQ(LoadClipList((program / kMusicListFile).c_str(), loaded.get(), kClipTableSize),
            static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(loaded[i].peakIndexPath, cases[i].wantIndex) << i;
    EXPECT_EQ(loaded[i].pcmCachePath, cases[i].wantCache) << i;
    EXPECT_STREQ(loaded[i].path, "/home/user/music/song.mp3") << "the clip's own file stays";
  }

  // A program folder whose path would not fit the field keeps the path as the list has it.
  ClipRecord tooLong = records[0];
  EXPECT_FALSE(RebaseClipFiles(tooLong, longFolder));
  EXPECT_STREQ(tooLong.peakIndexPath, records[0].peakIndexPath);

  // The start-up writes the list back with this folder's paths, once.
  EXPECT_EQ(RebaseClipLists(own), 1);
  std::vector<ClipRecord> back;
  ASSERT_EQ(ReadWholeClipList((program / kMusicListFile).c_str(), &back), ClipListState::kWhole);
  ASSERT_EQ(back.size(), records.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].peakIndexPath, cases[i].wantIndex) << i;
    EXPECT_EQ(back[i].pcmCachePath, cases[i].wantCache) << i;
  }
  EXPECT_EQ(RebaseClipLists(own), 0);
}

TEST_F(ClipOrphanFilesTest, TheFilesAMovedListNamesAreKept) {
  Analysis(listed);
  Analysis(orphan);
  // A text list of another folder, as a copy of the folder holds it.
  TextClipRecord ad{};
  ad.clip = Clip("/where/it/was/dat/" + listed, "/where/it/was/pcmdat/" + listed);
  ASSERT_TRUE(SaveClipList((program / kProducedListFile).c_str(), &ad, 1));
  EXPECT_EQ(RemoveOrphanClipFiles(program.path()), 2);
  EXPECT_EQ(Names(program / "dat"), std::vector<std::string>{listed});
  EXPECT_EQ(Names(program / "pcmdat"), std::vector<std::string>{listed});
}

TEST_F(ClipOrphanFilesTest, AListThatDoesNotReadBackWholeRemovesNothing) {
  Analysis(listed);
  Analysis(orphan);
  SaveMusic({Clip(program / ("dat/" + listed), program / ("pcmdat/" + listed))});
  const std::vector<std::uint8_t> whole = ReadBytes(program / kMusicListFile);
  struct Case {
    const char* what;
    const char* list;
    enum { kBytes, kFolder, kFifo, kDanglingLink } place;
    std::vector<std::uint8_t> bytes;
  } const cases[] = {
      {"cut in the middle of its record", kMusicListFile, Case::kBytes, {whole.begin(), whole.begin() + 900}},
      {"cut after its count", kProducedListFile, Case::kBytes, {1, 0, 0, 0}},
      {"a folder in its place", kVoiceClipListFile, Case::kFolder, {}},
      {"a FIFO in its place", kSpeechListFile, Case::kFifo, {}},
      {"a FIFO in the place of a list that named files", kMusicListFile, Case::kFifo, {}},
      {"bytes after its records", kMusicListFile, Case::kBytes, [&] { auto b = whole; b.push_back(7); return b; }()},
      // Each list on a drive that is not mounted.
      {"a link to nowhere in place of the music list", kMusicListFile, Case::kDanglingLink, {}},
      {"a link to nowhere in place of the produced list", kProducedListFile, Case::kDanglingLink, {}},
      {"a link to nowhere in place of the voice clip list", kVoiceClipListFile, Case::kDanglingLink, {}},
      {"a link to nowhere in place of the speech list", kSpeechListFile, Case::kDanglingLink, {}},
  };
  for (const Case& c : cases) {
    const std::string path = program / c.list;
    fs::remove(path);
    switch (c.place) {
      case Case::kBytes: WriteBytes(path, c.bytes); break;
      case Case::kFolder: fs::create_directory(path); break;
      case Case::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << c.what; break;
      case Case::kDanglingLink: fs::create_symlink("/media/unmounted/list.dat", path); break;
    }
    EXPECT_EQ(RemoveOrphanClipFiles(program.path()), 0) << c.what;
    EXPECT_EQ(RebaseClipLists(program.path()), 0) << c.what;
    EXPECT_EQ(Names(program / "dat"), (std::vector<std::string>{listed, orphan})) << c.what;
    EXPECT_EQ(Names(program / "pcmdat"), (std::vector<std::string>{listed, orphan})) << c.what;
    fs::remove_all(path);
  }
  // Whole again, the orphan goes.
  WriteBytes(program / kMusicListFile, whole);
  EXPECT_EQ(RemoveOrphanClipFiles(program.path()), 2);
  EXPECT_EQ(Names(program / "dat"), std::vector<std::string>{listed});
}

// The entries of the program folder whose names begin with the list's and are not the list.
std::vector<std::string> CopiesOf(const std::string& folder, const std::string& list) {
  std::vector<std::string> copies;
  for (const std::string& name : Names(folder)) {
    if (name != list && name.compare(0, list.size(), list) == 0) copies.push_back(name);
  }
  return copies;
}

// A save over a list that does not read back whole (adding a song, making a voice) keeps that list
// aside first, as it was. The clean-up then keeps the files the copy's records name, and keeps every
// file when the copy cannot be read far enough to name what each record it counts named; once the
// copy is gone, the whole list alone decides again.
TEST_F(ClipOrphanFilesTest, ASaveKeepsADamagedListAsideAndTheFilesItNamedStay) {
  const std::string kept[] = {"20260101 120000.dat", "20260101 120001.dat"};
  const std::string cut = "20260101 120002.dat", added = "20260101 120003.dat", stray = "20260101 120004.dat";
  const auto at = [&](const std::string& name) { return Clip(program / ("dat/" + name), program / ("pcmdat/" + name)); };
  struct Case {
    const char* what;
    const char* list;
    enum { kBytes, kFolder, kDanglingLink } place;
    std::size_t bytes;  // of the whole list of three, kept from its start; 0: whole with a byte more
    bool judged;        // the copy names what each of its records named
  } const cases[] = {
      {"the music list cut in its third record's paths", kMusicListFile, Case::kBytes, 4 + 2 * 1768 + 900, false},
      {"the music list cut after its second record", kMusicListFile, Case::kBytes, 4 + 2 * 1768, false},
      {"the produced list cut in its third record's text", kProducedListFile, Case::kBytes, 4 + 2 * 3816 + 1768 + 100,
       true},
      {"the produced list with a byte after its records", kProducedListFile, Case::kBytes, 0, true},
      {"a link to nowhere in place of the produced list", kProducedListFile, Case::kDanglingLink, 0, false},
      {"a folder in place of the music list", kMusicListFile, Case::kFolder, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool text = std::string(c.list) != kMusicListFile;
    const std::string path = program / c.list;
    for (const std::string& name : {kept[0], kept[1], cut, added, stray}) Analysis(name);
    const std::vector<ClipRecord> three = {at(kept[0]), at(kept[1]), at(cut)};
    std::vector<TextClipRecord> threeAds(3);
    for (std::size_t i = 0; i < 3; ++i) threeAds[i].clip = three[i];
    ASSERT_TRUE(text ? SaveClipList(path.c_str(), threeAds.data(), 3) : SaveClipList(path.c_str(), three.data(), 3));
    std::vector<std::uint8_t> before = ReadBytes(path);
    fs::remove(path);
    switch (c.place) {
      case Case::kBytes:
        if (c.bytes == 0) {
          before.push_back(7);
        } else {
          before.resize(c.bytes);
        }
        WriteBytes(path, before);
        break;
      case Case::kFolder: fs::create_directory(path); break;
      case Case::kDanglingLink: fs::create_symlink("/media/unmounted/list.dat", path); break;
    }

    // What the page holds after it loaded the damaged list, and the clip it adds.
    const std::vector<ClipRecord> now = {at(kept[0]), at(kept[1]), at(added)};
    std::vector<TextClipRecord> nowAds(3);
    for (std::size_t i = 0; i < 3; ++i) nowAds[i].clip = now[i];
    std::string keptAside;
    ASSERT_TRUE(text ? SaveClipList(path.c_str(), nowAds.data(), 3, &keptAside)
                     : SaveClipList(path.c_str(), now.data(), 3, &keptAside));
    std::vector<TextClipRecord> readAds;
    std::vector<ClipRecord> read;
    EXPECT_EQ(text ? ReadWholeClipList(path.c_str(), &readAds) : ReadWholeClipList(path.c_str(), &read),
              ClipListState::kWhole);
    const std::vector<std::string> copies = CopiesOf(program.path(), c.list);
    ASSERT_EQ(copies.size(), 1u) << "the damaged list kept beside it";
    const std::string copy = program / copies[0];
    EXPECT_EQ(keptAside, copy) << "the save tells where it kept the list";
    switch (c.place) {
      case Case::kBytes: EXPECT_EQ(ReadBytes(copy), before) << "as it was"; break;
      case Case::kFolder: EXPECT_TRUE(fs::is_directory(fs::symlink_status(copy))); break;
      case Case::kDanglingLink: EXPECT_EQ(fs::read_symlink(copy), "/media/unmounted/list.dat"); break;
    }

    EXPECT_EQ(RemoveOrphanClipFiles(program.path()), c.judged ? 2 : 0);
    std::vector<std::string> left = {kept[0], kept[1], cut, added};
    if (!c.judged) left.push_back(stray);
    EXPECT_EQ(Names(program / "dat"), left);
    EXPECT_EQ(Names(program / "pcmdat"), left);

    // The list reads back whole now: a later save keeps no second copy.
    ASSERT_TRUE(text ? SaveClipList(path.c_str(), nowAds.data(), 3, &keptAside)
                     : SaveClipList(path.c_str(), now.data(), 3, &keptAside));
    EXPECT_EQ(CopiesOf(program.path(), c.list), copies);
    EXPECT_EQ(keptAside, "");

    // The user removes the copy: what it alone named goes at the next clean-up.
    fs::remove_all(copy);
    EXPECT_EQ(RemoveOrphanClipFiles(program.path()), c.judged ? 2 : 4);
    EXPECT_EQ(Names(program / "dat"), (std::vector<std::string>{kept[0], kept[1], added}));
    fs::remove(path);
    EXPECT_EQ(RemoveOrphanClipFiles(program.path()), 6) << "no list is left";
  }
}

TEST_F(ClipOrphanFilesTest, NothingIsRemovedThroughALinkOrByTheLookOfAName) {
  ScratchFolder user;
  // The user's own files, named as the program names its analysis files.
  Touch(user / "20260101 120000.dat", "the user's");
  Touch(user / "wav20260102 101500-2.dat", "the user's");
  fs::remove(program / "dat");
  fs::create_directory_symlink(user.path(), program / "dat");
  // In the program's own "pcmdat": a link named like an analysis file, to a file of the user's, and
  // files of other forms.
  fs::create_symlink(user / "20260101 120000.dat", program / ("pcmdat/" + orphan));
  Touch(program / "pcmdat/notes.txt", "the user's");
  Touch(program / "pcmdat/lecture.part999999-1", "the user's");
  Touch(program / ("pcmdat/" + listed));
  SaveMusic({});
  EXPECT_EQ(RemoveOrphanClipFiles(program.path()), 1);
  EXPECT_EQ(Names(user.path()), (std::vector<std::string>{"20260101 120000.dat", "wav20260102 101500-2.dat"}));
  EXPECT_EQ(Names(program / "pcmdat"), (std::vector<std::string>{orphan, "lecture.part999999-1", "notes.txt"}));
  EXPECT_EQ(ReadBytes(user / "20260101 120000.dat").size(), std::strlen("the user's"));
}

}  // namespace
