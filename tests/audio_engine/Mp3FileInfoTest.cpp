#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

#include "audio/Mp3FileInfo.h"
#include "platform/user/MessageBox.h"
#include "tests/audio_engine/AudioTestFiles.h"

namespace {

struct FileInfo {
  int rc = 0, bitrate = -1, frameLength = -1, sampleRate = -1, channels = -1, mode = -1;
  unsigned fileLength = 0;
  char time[32] = {};
  int copyright = -1, original = -1, vbrKind = -1, samplesPerFrame = -1, vbrFrames = -1;

  explicit FileInfo(const std::string& path) {
    rc = Mp3ReadFileInfo(path.c_str(), &bitrate, &frameLength, &sampleRate, &channels, &mode, &fileLength,
                         time, &copyright, &original, &vbrKind, &samplesPerFrame, &vbrFrames);
  }
  // As the clip pages derive it.
  double Duration() const {
    double frames = vbrKind > 0 ? vbrFrames : static_cast<double>(fileLength) / frameLength;
    return frames * samplesPerFrame / sampleRate;
  }
};

// A stream of zero-filled frames whose headers repeat every `spacing` bytes.
std::vector<std::uint8_t> RepeatedHeaders(const std::uint8_t header[4], int spacing, int total) {
  std::vector<std::uint8_t> bytes(total, 0);
  for (int at = 0; at + 4 <= total; at += spacing) std::memcpy(bytes.data() + at, header, 4);
  return bytes;
}

const std::uint8_t kHeader128k[4] = {0xFF, 0xFB, 0x90, 0x64};

class Mp3FileInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    std::string wav = folder_->File("tone.wav");
    std::string mono = folder_->File("mono.wav");
    ready_ = MakeTone(wav, 3) && MakeTone(mono, 3, 22050, 1) &&
             Encode(wav, folder_->File("cbr.mp3"), "-b 128") &&
             Encode(wav, folder_->File("vbr.mp3"), "-V 4") &&
             Encode(wav, folder_->File("abr.mp3"), "--abr 96 --resample 44.1") &&
             Encode(mono, folder_->File("mpeg2.mp3"), "-b 32 -m m");
  }
  static void TearDownTestSuite() { delete folder_; }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "sox or lame missing";
  }
  static std::string File(const char* name) { return folder_->File(name); }

  static TempFolder* folder_;
  static bool ready_;
};
TempFolder* Mp3FileInfoTest::folder_ = nullptr;
bool Mp3FileInfoTest::ready_ = false;

TEST_F(Mp3FileInfoTest, EncodedFilesReportFormatDurationAndVbrKind) {
  struct Case {
    const char* file;
    int version, layer, vbrKind, bitrate, rate, channels, mode, samplesPerFrame;
  };
  const Case cases[] = {
      {"cbr.mp3", 0, 2, 0, 128, 44100, 2, 1, 1152},
      {"vbr.mp3", 0, 2, 2, -1, 44100, 2, 1, 1152},
      {"abr.mp3", 0, 2, 2, -1, 44100, 2, 1, 1152},
      {"mpeg2.mp3", 1, 2, 0, 32, 22050, 1, 3, 576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FileInfo info(File(c.file));
    ASSERT_EQ(info.rc, 0);
    EXPECT_EQ(info.vbrKind, c.vbrKind);
    if (c.bitrate >= 0) {
      EXPECT_EQ(info.bitrate, c.bitrate);
    }
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.samplesPerFrame, c.samplesPerFrame);
    EXPECT_NEAR(info.Duration(), 3.0, 0.1);
    EXPECT_EQ(info.fileLength, ReadAll(File(c.file)).size());
    EXPECT_EQ(std::strlen(info.time), 19u);
    int layer = -1, vbr = -1, version = -1;
    EXPECT_EQ(Mp3ReadFormat(File(c.file).c_str(), &layer, &vbr, &version), 0);
    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(version, c.version);
    int offset = -1;
    EXPECT_EQ(Mp3ProbeVersion(File(c.file).c_str(), &offset, &vbr), c.version);
    // A VBR header frame differs from the frames after it, so sync may be confirmed later.
    std::vector<std::uint8_t> bytes = ReadAll(File(c.file));
    ASSERT_GE(offset, 0);
    if (c.vbrKind == 0) {
      EXPECT_EQ(offset, 0);
    }
    EXPECT_EQ(bytes[offset], 0xFF);
  }
  FileInfo cbr(File("cbr.mp3"));
  EXPECT_TRUE(cbr.frameLength == 417 || cbr.frameLength == 418) << cbr.frameLength;
  EXPECT_EQ(cbr.vbrFrames, -1) << "left unchanged without a VBR header";
}

TEST_F(Mp3FileInfoTest, LongId3v2TagIsSkippedByReadingAgain) {
  std::vector<std::uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x4E, 0x10};  // 10000, synchsafe
  bytes.resize(10 + 10000, 0);
  std::vector<std::uint8_t> audio = ReadAll(File("cbr.mp3"));
  bytes.insert(bytes.end(), audio.begin(), audio.end());
  WriteAll(File("id3v2.mp3"), bytes);
  FileInfo info(File("id3v2.mp3"));
  EXPECT_EQ(info.rc, 0);
  EXPECT_EQ(info.bitrate, 128);
  int layer, vbr, version, offset = -1;
  std::uint8_t header[4] = {};
  EXPECT_EQ(Mp3ReadFirstFrame(File("id3v2.mp3").c_str(), &layer, &vbr, &version, &offset, header), 0);
  EXPECT_EQ(offset, 10010);
  EXPECT_EQ(0, std::memcmp(header, audio.data(), 4));
}

TEST_F(Mp3FileInfoTest, Id3v2SizeBeyondTheFileFindsNoFrame) {
  std::vector<std::uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  std::vector<std::uint8_t> audio = ReadAll(File("cbr.mp3"));
  bytes.insert(bytes.end(), audio.begin(), audio.end());
  WriteAll(File("huge.mp3"), bytes);
  EXPECT_EQ(FileInfo(File("huge.mp3")).rc, -2);
}

TEST_F(Mp3FileInfoTest, VbrTagIsSearchedInTheFirst500Bytes) {
  for (int at : {499, 500}) {
    SCOPED_TRACE(at);
    std::vector<std::uint8_t> bytes = RepeatedHeaders(kHeader128k, 417, 8000);
    std::memcpy(bytes.data() + at, "Xing", 4);
    bytes[at + 8 + 3] = 77;  // frame count
    WriteAll(File("xing.mp3"), bytes);
    FileInfo info(File("xing.mp3"));
    ASSERT_EQ(info.rc, 0);
    EXPECT_EQ(info.vbrKind, at == 499 ? 2 : 0);
    EXPECT_EQ(info.vbrFrames, at == 499 ? 77 : -1);
  }
}

TEST_F(Mp3FileInfoTest, ShortFileFailsOnlyTheFileInfo) {
  WriteAll(File("short.mp3"), RepeatedHeaders(kHeader128k, 100, 499));
  EXPECT_EQ(FileInfo(File("short.mp3")).rc, -1);
  int layer, vbr, version = -1;
  EXPECT_EQ(Mp3ReadFormat(File("short.mp3").c_str(), &layer, &vbr, &version), 0);
  EXPECT_EQ(version, 0);
}

TEST_F(Mp3FileInfoTest, FreeFormatHeaderReportsBitrateZero) {
  const std::uint8_t freeFormat[4] = {0xFF, 0xFB, 0x00, 0x64};
  WriteAll(File("free.mp3"), RepeatedHeaders(freeFormat, 400, 8000));
  FileInfo info(File("free.mp3"));
  EXPECT_EQ(info.rc, 0);
  EXPECT_EQ(info.bitrate, 0);
  EXPECT_EQ(info.frameLength, 400);
}

TEST_F(Mp3FileInfoTest, SyncPatternInTheFirstFrameIsNotTheSecondHeader) {
  // Frames of 417 bytes whose first one carries, in its data, bytes that look like a header of the
  // same bitrate: with a reserved sample rate, and with a valid one of another channel mode.
  const std::uint8_t strays[][4] = {{0xFF, 0xFB, 0x9C, 0x64}, {0xFF, 0xFB, 0x90, 0xC4}};
  for (const auto& stray : strays) {
    std::vector<std::uint8_t> bytes = RepeatedHeaders(kHeader128k, 417, 8 * 417);
    std::memcpy(bytes.data() + 120, stray, 4);
    WriteAll(File("stray.mp3"), bytes);
    FileInfo info(File("stray.mp3"));
    EXPECT_EQ(info.rc, 0);
    EXPECT_EQ(info.frameLength, 417);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
  }
}

TEST(Mp3FrameSyncTest, HeadersMustRepeatWithin1100Bytes) {
  for (int spacing : {1100, 1101}) {
    std::vector<std::uint8_t> bytes = RepeatedHeaders(kHeader128k, spacing, 2 * spacing + 300);
    EXPECT_EQ(Mp3FindFrameSync(bytes.data(), static_cast<int>(bytes.size())), spacing == 1100 ? 0 : -1)
        << spacing;
  }
}

TEST(Mp3FrameSyncTest, SecondByteFFIsNoSync) {
  std::vector<std::uint8_t> bytes = RepeatedHeaders(kHeader128k, 417, 3000);
  std::vector<std::uint8_t> prefix = {0xFF, 0xFF, 0x90, 0x64, 0, 0};
  bytes.insert(bytes.begin(), prefix.begin(), prefix.end());
  EXPECT_EQ(Mp3FindFrameSync(bytes.data(), static_cast<int>(bytes.size())), 6);
}

// The probe shows nothing itself: its caller shows the text of a failed probe.
TEST_F(Mp3FileInfoTest, ErrorsAndProbeFailureTexts) {
  std::mutex mutex;
  std::vector<std::string> shown;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    std::lock_guard<std::mutex> lock(mutex);
    shown.emplace_back(text);
    return IDOK;
  });
  WriteAll(File("zeros.mp3"), std::vector<std::uint8_t>(4000, 0));
  int offset, vbr, layer, version;
  EXPECT_EQ(Mp3ProbeVersion(File("zeros.mp3").c_str(), &offset, &vbr), -2);
  EXPECT_EQ(Mp3ProbeVersion(File("missing.mp3").c_str(), &offset, &vbr), -1);
  EXPECT_EQ(Mp3ReadFormat(File("zeros.mp3").c_str(), &layer, &vbr, &version), -2);
  EXPECT_EQ(FileInfo(File("missing.mp3")).rc, -1);
  PlatformSetMessageBoxHandler(nullptr);
  EXPECT_TRUE(shown.empty());
  EXPECT_STREQ(Mp3ProbeFailureText(-2), "不是MP3类型文件");
  EXPECT_STREQ(Mp3ProbeFailureText(-3), "分析MP3文件错误");
  EXPECT_EQ(Mp3ProbeFailureText(-1), nullptr);
  EXPECT_EQ(Mp3ProbeFailureText(0), nullptr);
}

TEST(ReadBigEndian32Test, MostSignificantByteFirst) {
  const std::uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(ReadBigEndian32(bytes), 0x12345678);
}

}  // namespace
