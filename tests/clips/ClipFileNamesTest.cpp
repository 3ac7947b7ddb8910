// The names of a clip's peak index and PCM cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "ClipsTestSupport.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipOrphanFiles.h"

namespace {

using namespace clipstest;

SYSTEMTIME At(int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

TEST(ClipFileNamesTest, NamesCarryTheTimeOfTheAdd) {
  const struct {
    SYSTEMTIME time;
    bool wav;
    const char* name;
  } cases[] = {
      {At(9, 5, 7), false, "20260305 90507.dat"},
      {At(9, 5, 7), true, "wav20260305 90507.dat"},
      {At(15, 0, 59), false, "20260305 150059.dat"},
      {At(0, 0, 0), false, "20260305 00000.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClipFileName(c.time, c.wav), c.name);
  EXPECT_EQ(ClipFileName(At(9, 5, 7), false, 2), "20260305 90507-2.dat");
}

// The start-up removes unlisted analysis files only by the names the program gives them: every
// name it makes is of that form, and a user's file that merely sits beside them is not.
TEST(ClipFileNamesTest, OnlyTheProgramsOwnNamesAreAnalysisFileNames) {
  for (const SYSTEMTIME& time : {At(0, 0, 0), At(9, 5, 7), At(23, 59, 59)}) {
    for (const bool wav : {false, true}) {
      for (const int serial : {0, 1, 999}) EXPECT_TRUE(IsClipFileName(ClipFileName(time, wav, serial)));
    }
  }
  for (const char* name : {"notes.txt", "20260305 90507.dat.bak", "x20260305 90507.dat", "20260305 9050.dat",
                           "20260305 9050777.dat", "20260305 90507-.dat", "2026030590507.dat", "20260305 90507.DAT",
                           "wav2026030 90507.dat", "20260305 90507-2x.dat", ""}) {
    EXPECT_FALSE(IsClipFileName(name)) << name;
  }
}

TEST(ClipFileNamesTest, EveryClipGetsFilesOfItsOwn) {
  ScratchFolder folder;
  ClipFilePaths first, second, wav;
  ASSERT_TRUE(ReserveClipFiles(folder.path(), At(9, 5, 7), false, true, &first));
  EXPECT_EQ(first.peakIndex, folder / "dat/20260305 90507.dat");
  EXPECT_EQ(first.pcmCache, folder / "pcmdat/20260305 90507.dat");
  EXPECT_TRUE(std::filesystem::exists(first.peakIndex));
  EXPECT_EQ(std::filesystem::file_size(first.pcmCache), 0u);

  // A second clip in the same second.
  ASSERT_TRUE(ReserveClipFiles(folder.path(), At(9, 5, 7), false, true, &second));
  EXPECT_EQ(second.peakIndex, folder / "dat/20260305 90507-1.dat");
  EXPECT_EQ(second.pcmCache, folder / "pcmdat/20260305 90507-1.dat");

  // A cache left over under the next name is not taken over.
  WriteBytes(folder / "pcmdat/20260305 90507-2.dat", {1, 2, 3});
  ClipFilePaths third;
  ASSERT_TRUE(ReserveClipFiles(folder.path(), At(9, 5, 7), false, true, &third));
  EXPECT_EQ(third.pcmCache, folder / "pcmdat/20260305 90507-3.dat");
  EXPECT_FALSE(std::filesystem::exists(folder / "dat/20260305 90507-2.dat")) << "the index taken back";
  EXPECT_EQ(ReadBytes(folder / "pcmdat/20260305 90507-2.dat").size(), 3u);

  // WAV clips write no cache.
  ASSERT_TRUE(ReserveClipFiles(folder.path(), At(9, 5, 7), true, false, &wav));
  EXPECT_EQ(wav.peakIndex, folder / "dat/wav20260305 90507.dat");
  EXPECT_FALSE(std::filesystem::exists(wav.pcmCache));

  EXPECT_FALSE(ReserveClipFiles(folder / "missing/deeper", At(9, 5, 7), false, true, &wav));
}

}  // namespace
