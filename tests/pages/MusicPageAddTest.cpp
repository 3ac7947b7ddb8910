// The background-music page's library: clips added through the file dialog and by dropping files
// on the page, each analysed, listed, saved and scanned once; the refusals of an add; the list
// file loaded at the next start without the clips whose files went away.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "clips/ClipListFile.h"
#include "clips/ClipTables.h"
#include "clips/PeakIndexFile.h"
#include "common/PrivateNotify.h"
#include "pages/BgMusicPage.h"
#include "program/Globals.h"
#include "tests/pages/ClipPageFixture.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/support/WavBytes.h"

namespace cliptest {
namespace {

namespace fs = std::filesystem;

class MusicPageAddTest : public ClipPageFixture {
 protected:
  void SetUp() override {
    ClipPageFixture::SetUp();
    m_mp3 = File("song.mp3");
    m_wav = WriteWav(File("tone.wav"), 22050, 2, 16, LoudSamples(16, 22050 * 4 * 2));
    if (!MakeMp3(m_mp3, 1.0, 44100, 2, "-b 128 --id3v1-only --tt Morning --ta Band")) GTEST_SKIP() << "sox or lame missing";
  }
  std::string ListFile() { return File(kMusicListFile); }

  std::string m_mp3;
  std::string m_wav;
};

TEST_F(MusicPageAddTest, FileDialogAndDropEachAddOneScannedClip) {
  Open<CBgMusicPage>();
  AddByDialog(m_mp3, "选择MP3文件");
  WaitScanned();
  DropOnPage({m_wav, File("other.wav"), m_mp3});
  WaitScanned();

  ASSERT_EQ(Rows(), 2) << "a dropped bundle adds its first file only";
  const std::vector<std::string> mp3Row = {"0", "song.mp3", "Morning", "131072", "1", "联合立体声", "44100",
                                           std::to_string(fs::file_size(m_mp3)), "MPEG1音频编码",
                                           "CBR(固定速率编码)", "第三层编码", "Band", m_mp3};
  const std::vector<std::string> wavRow = {"1", "tone.wav", "WAV文件", "88200", "2", "双通道", "22050",
                                           "176436", "WAV PCM", "", "", "", m_wav};
  for (int c = 0; c < kClipColumnCount; ++c) {
    EXPECT_EQ(Cell(0, c), mp3Row[c]) << "column " << c;
    EXPECT_EQ(Cell(1, c), wavRow[c]) << "column " << c;
  }
  EXPECT_EQ(Page().List().GetItemUserData(1), 2) << "item data is the index plus one";

  // Both are in the list file, each with its own scanned files beside the program.
  const std::vector<ClipRecord> saved = ReadClipList(ListFile());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(fs::file_size(ListFile()), 4 + 2 * sizeof(ClipRecord));
  EXPECT_EQ(saved[0].kind, kClipMp3Cbr);
  EXPECT_EQ(saved[1].kind, kClipWav);
  EXPECT_EQ(g_nMusicClips, 2);
  PeakIndex index;
  ASSERT_TRUE(PeakIndexFile::Read(saved[0].peakIndexPath, PeakIndexLimits{100, -1}, &index));
  EXPECT_GT(index.Count(), 30);
  EXPECT_GT(fs::file_size(saved[0].pcmCachePath), 100000u);
  ASSERT_TRUE(PeakIndexFile::Read(saved[1].peakIndexPath, PeakIndexLimits{300, -1}, &index));
  EXPECT_EQ(index.Count(), 100) << "a 1/50-second block each";
  EXPECT_FALSE(fs::exists(saved[1].pcmCachePath)) << "a WAV clip has no cache";
  EXPECT_EQ(fs::path(saved[0].peakIndexPath).parent_path(), fs::path(Folder()) / "dat");
  EXPECT_EQ(fs::path(saved[0].pcmCachePath).parent_path(), fs::path(Folder()) / "pcmdat");
  EXPECT_EQ(Details(PN_ANALYSE_PROGRESS), (std::vector<LPARAM>{10, 11, 10, 11}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MusicPageAddTest, RefusedAddsLeaveTheListAsItWas) {
  const std::string text = File("notes.mp3");
  std::ofstream(text) << "no audio in here, only words and more words to pass five hundred bytes"
                      << std::string(600, '.');
  // A library of 999 clips.
  ClipRecord listed{};
  std::strcpy(listed.path, m_wav.c_str());
  listed.kind = kClipWav;
  listed.sampleRate = 22050;
  listed.channels = 2;
  listed.mode = 16;
  const std::vector<ClipRecord> full(999, listed);

  // WAV files in the encodings sox writes by default for their sample size: the page reads none.
  const std::string floatWav = File("float.wav");
  const std::string int32Wav = File("int32.wav");
  const std::string int24Wav = File("int24.wav");
  ASSERT_TRUE(MakeSoxWav(floatWav, "-e floating-point -b 32") && MakeSoxWav(int32Wav, "-e signed-integer -b 32") &&
              MakeSoxWav(int24Wav, "-b 24"))
      << "sox missing";
  // The same sizes and float behind the plain 44-byte header, as Python's wave module writes it.
  const std::vector<std::uint8_t> second(44100 * 2 * 4, 0x40);
  const std::string plainFloat = WriteWav(File("plain-float.wav"), 44100, 2, 32, second, 3);
  const std::string plainInt32 = WriteWav(File("plain-int32.wav"), 44100, 2, 32, second);
  const std::string plainInt24 = WriteWav(File("plain-int24.wav"), 44100, 2, 24, second);
  const auto refused = [](const std::string& path) { return path + "\n不是MP3类型文件"; };
  // 16-bit PCM whose header's block align and byte rate say otherwise.
  const auto contradicting = [&](const char* name, int channels, int rate, int blockAlign, int byteRate) {
    const std::string path = WriteWav(File(name), rate, channels, 16, second);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const char bytes[] = {char(byteRate), char(byteRate >> 8), char(byteRate >> 16), char(byteRate >> 24),
                          char(blockAlign), char(blockAlign >> 8)};
    f.seekp(28);
    f.write(bytes, sizeof bytes);
    return path;
  };
  const std::string align6Rate24 = contradicting("align6-rate24.wav", 2, 44100, 6, 44100 * 6);
  const std::string align6 = contradicting("align6.wav", 2, 44100, 6, 44100 * 4);
  const std::string rate24 = contradicting("rate24.wav", 2, 44100, 4, 44100 * 6);
  const std::string rateOffByOne = contradicting("rate-off.wav", 2, 44100, 4, 44100 * 4 + 1);
  const std::string monoAsStereo = contradicting("mono-as-stereo.wav", 1, 22050, 4, 22050 * 4);
  // WAV files without a whole format chunk or without samples.
  const auto riff = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  wavbytes::Chunk hugeFormat = wavbytes::Format(22050, 2, 16);
  hugeFormat.size = 0xFFFFFFF0;
  const std::vector<std::uint8_t> pcm(second.begin(), second.begin() + 8820);
  const std::string hugeFmt = riff("huge-fmt.wav", wavbytes::Riff({hugeFormat, wavbytes::Data(pcm)}));
  const std::string noSamples = riff("no-samples.wav", wavbytes::Riff({wavbytes::Format(22050, 2, 16), wavbytes::Data({})}));
  const std::string streamedEmpty =
      riff("streamed-empty.wav", wavbytes::Riff({wavbytes::Format(22050, 2, 16), wavbytes::Data({}, 0)}, 0));
  const std::string noFormat = riff("no-fmt.wav", wavbytes::Riff({wavbytes::Data(pcm)}));
  // One 1/50-second block is 1764 bytes: a view of one block holds no samples for the mix.
  const std::string oneBlock = riff("one-block.wav", wavbytes::Riff({wavbytes::Format(22050, 2, 16),
                                                                     wavbytes::Data({pcm.begin(), pcm.begin() + 1764})}));
  const std::string avi = riff("clip.avi", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
  // Files named as WAV files that hold none: nothing, words, another RIFF form.
  const std::string empty = riff("empty.wav", {});
  const std::string emptyUpper = riff("EMPTY.WAV", {});
  const std::string words = riff("words.wav", {'n', 'o', ' ', 's', 'o', 'u', 'n', 'd'});
  const std::string aviAsWav = riff("avi.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
  const std::string emptyMp3 = riff("empty.mp3", {});

  struct Case {
    const char* what;
    int listed;  // records in the list file before the start
    bool busy;
    std::string file;
    std::optional<std::string> box;
  };
  const Case cases[] = {
      {"the same path again", 1, false, m_wav, "MP3文件已存在"},
      {"a file that is no audio", 1, false, text, std::nullopt},
      {"a full library", 999, false, m_mp3, std::nullopt},
      {"while a job runs", 1, true, m_mp3, std::nullopt},
      {"a 32-bit float WAV", 1, false, floatWav, refused(floatWav)},
      {"a 32-bit integer WAV", 1, false, int32Wav, refused(int32Wav)},
      {"a 24-bit integer WAV", 1, false, int24Wav, refused(int24Wav)},
      {"a 32-bit float WAV with the plain header", 1, false, plainFloat, refused(plainFloat)},
      {"a 32-bit integer WAV with the plain header", 1, false, plainInt32, refused(plainInt32)},
      {"a 24-bit integer WAV with the plain header", 1, false, plainInt24, refused(plainInt24)},
      {"16-bit stereo with the block align and byte rate of 24-bit data", 1, false, align6Rate24,
       refused(align6Rate24)},
      {"16-bit stereo with a block align of 6", 1, false, align6, refused(align6)},
      {"16-bit stereo with the byte rate of 24-bit data", 1, false, rate24, refused(rate24)},
      {"a byte rate one off", 1, false, rateOffByOne, refused(rateOffByOne)},
      {"16-bit mono with the block align and byte rate of stereo", 1, false, monoAsStereo,
       refused(monoAsStereo)},
      {"a format chunk of size 0xfffffff0", 1, false, hugeFmt, refused(hugeFmt)},
      {"an empty data chunk", 1, false, noSamples, refused(noSamples)},
      {"a streamed WAV without samples", 1, false, streamedEmpty, refused(streamedEmpty)},
      {"a WAV without a format chunk", 1, false, noFormat, refused(noFormat)},
      {"a WAV of one 1/50-second block", 1, false, oneBlock, refused(oneBlock)},
      {"a RIFF file of another form", 1, false, avi, std::nullopt},
      {"an empty file named .wav", 1, false, empty, refused(empty)},
      {"an empty file named .WAV", 1, false, emptyUpper, refused(emptyUpper)},
      {"words in a file named .wav", 1, false, words, refused(words)},
      {"a RIFF file of another form named .wav", 1, false, aviAsWav, refused(aviAsWav)},
      {"an empty file named .mp3", 1, false, emptyMp3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteClipList(ListFile(), std::vector<ClipRecord>(full.begin(), full.begin() + c.listed));
    Open<CBgMusicPage>();
    ASSERT_EQ(Rows(), c.listed);
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    DropOnPage({c.file});
    WaitScanned();
    otherJob.reset();
    EXPECT_EQ(Rows(), c.listed);
    EXPECT_EQ(ReadClipList(ListFile()).size(), static_cast<std::size_t>(c.listed));
    const std::vector<Box> boxes = Boxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, *c.box);
      EXPECT_EQ(boxes[0].caption, "MP3文件增加");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    ClosePage();
    ClearBoxes();
  }

  // Through "添加音乐" and its file dialog as through a drop.
  WriteClipList(ListFile(), {listed});
  Open<CBgMusicPage>();
  AddByDialog(empty, "选择MP3文件");
  WaitScanned();
  EXPECT_EQ(Rows(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, refused(empty));
}

// WAV files in any chunk order, with pad bytes, or streamed with their sizes unset: each is listed
// with what its file holds (the RIFF size and seconds of a streamed file counted from the file),
// scanned in its 1/50-second blocks, saved, and listed again at the next start.
TEST_F(MusicPageAddTest, WavFilesOfEveryLayoutAreListedWithWhatTheyHold) {
  const std::vector<WavForm> forms = WriteWavForms(Folder(), LoudSamples(16, 32000));
  ASSERT_EQ(forms.size(), 6u) << "sox missing";
  Open<CBgMusicPage>();
  for (const WavForm& form : forms) {
    SCOPED_TRACE(form.name);
    DropOnPage({form.path});
    WaitScanned();
    EXPECT_TRUE(Boxes().empty());
    ClearBoxes();
    ASSERT_EQ(Rows(), &form - forms.data() + 1);
    const int row = Rows() - 1;
    EXPECT_EQ(Cell(row, 3), "16000");
    EXPECT_EQ(Cell(row, 4), "2");
    EXPECT_EQ(Cell(row, 5), "单通道");
    EXPECT_EQ(Cell(row, 7), std::to_string(form.riffSize));
    const std::vector<ClipRecord> saved = ReadClipList(ListFile());
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(Rows()));
    PeakIndex index;
    ASSERT_TRUE(PeakIndexFile::Read(saved.back().peakIndexPath, PeakIndexLimits{1000, -1}, &index));
    EXPECT_EQ(index.Count(), static_cast<int>(form.samples.size() / 320)) << "a block is 320 bytes of samples";
    EXPECT_EQ(index.srcOffsets[1], 320) << "offsets count from the first sample";
  }
  ClosePage();
  Open<CBgMusicPage>();
  ASSERT_EQ(Rows(), static_cast<int>(forms.size()));
  for (int row = 0; row < Rows(); ++row) EXPECT_EQ(Cell(row, 12), forms[row].path);
}

// A disk that takes no more than `bytes` per file while it lives.
class SmallDisk {
 public:
  explicit SmallDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = m_old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallDisk() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_previous);
  }

 private:
  rlimit m_old{};
  void (*m_previous)(int) = nullptr;
};

std::size_t FilesIn(const std::string& folder) {
  if (!fs::exists(folder)) return 0;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A clip is listed and saved only once its peak index and cache are written whole; when they
// cannot be, nothing is listed, nothing is left, and the user is told.
TEST_F(MusicPageAddTest, AClipIsListedOnceItsAnalysisIsWhole) {
  Open<CBgMusicPage>();
  {
    SmallDisk disk(20000);  // the cache of a second of CD audio does not fit
    DropOnPage({m_mp3});
    EXPECT_EQ(Rows(), 0) << "listed while its analysis runs";
    WaitScanned();
  }
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(ReadClipList(ListFile()).size(), 0u);
  EXPECT_EQ(FilesIn(File("dat")) + FilesIn(File("pcmdat")), 0u) << "half-written analysis files are left";
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "MP3文件增加");
  ClearBoxes();

  DropOnPage({m_mp3});
  WaitScanned();
  ASSERT_EQ(Rows(), 1);
  const std::vector<ClipRecord> saved = ReadClipList(ListFile());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(g_nMusicClips, 1);

  // An index that is refused (here cut short) is made again when the clip is chosen.
  const std::uintmax_t whole = fs::file_size(saved[0].peakIndexPath);
  fs::resize_file(saved[0].peakIndexPath, whole / 3);
  DoubleClickRow(0);
  WaitScanned();
  EXPECT_EQ(fs::file_size(saved[0].peakIndexPath), whole);
  ASSERT_NE(View(), nullptr);
  EXPECT_GT(View()->count, 30) << "the clip shows once analysed again";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MusicPageAddTest, NextStartListsOnlyTheClipsWhoseFilesStillAreThere) {
  const std::string gone = WriteWav(File("gone.wav"), 22050, 1, 16, LoudSamples(16, 4410));
  const std::string renamed = File("renamed.mp3");
  ASSERT_TRUE(MakeMp3(renamed, 0.5, 22050, 1, "-b 32"));
  Open<CBgMusicPage>();
  for (const std::string& file : {m_mp3, gone, renamed, m_wav}) {
    DropOnPage({file});
    WaitScanned();
  }
  ASSERT_EQ(Rows(), 4);
  ClosePage();

  fs::remove(gone);
  // An "MP3" whose content is no longer MPEG audio.
  std::ofstream(renamed, std::ios::trunc) << std::string(9000, 'x');
  Open<CBgMusicPage>();
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(0, 12), m_mp3);
  EXPECT_EQ(Cell(1, 12), m_wav);
  EXPECT_EQ(Cell(1, 0), "1") << "rows are numbered as loaded";
  EXPECT_EQ(Cell(1, 2), "WAV 文件") << "a loaded WAV row reads differently from an added one";
  EXPECT_EQ(Cell(1, 8), "WAV PCM编码");
  EXPECT_EQ(Cell(0, 9), "CBR(固定速率编码)");
  EXPECT_EQ(ReadClipList(ListFile()).size(), 4u) << "the file keeps them until the next save";

  // The next save writes the pruned table.
  const std::string more = WriteWav(File("more.wav"), 8000, 1, 8, LoudSamples(8, 800));
  DropOnPage({more});
  WaitScanned();
  const std::vector<ClipRecord> saved = ReadClipList(ListFile());
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_STREQ(saved[2].path, more.c_str());
}

}  // namespace
}  // namespace cliptest
