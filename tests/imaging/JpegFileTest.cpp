#include "imaging/JpegFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/JpegMemory.h"
#include "imaging/RgbImage.h"
#include "platform/base/Trace.h"

namespace {

struct Rgb {
  int r, g, b;
};

// Four flat quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
std::vector<BYTE> Quadrants(UINT w, UINT h) {
  const Rgb q[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::vector<BYTE> v(w * h * 3);
  for (UINT y = 0; y < h; ++y)
    for (UINT x = 0; x < w; ++x) {
      const Rgb& c = q[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
      BYTE* p = &v[(y * w + x) * 3];
      p[0] = static_cast<BYTE>(c.r), p[1] = static_cast<BYTE>(c.g), p[2] = static_cast<BYTE>(c.b);
    }
  return v;
}

void ExpectNear(const BYTE* p, Rgb c, int tolerance, const char* where) {
  EXPECT_NEAR(p[0], c.r, tolerance) << where;
  EXPECT_NEAR(p[1], c.g, tolerance) << where;
  EXPECT_NEAR(p[2], c.b, tolerance) << where;
}

std::vector<BYTE> Encode(const std::vector<BYTE>& rgb, UINT w, UINT h, int quality) {
  std::vector<BYTE> out(1 << 20);
  int n = JpegFile::EncodeToMemory(out.data(), static_cast<UINT>(out.size()), rgb.data(), w, h, TRUE, quality);
  EXPECT_GT(n, 0);
  out.resize(n > 0 ? n : 0);
  return out;
}

TEST(JpegFileTest, FileRoundTripKeepsOrientationAndColoursThroughThePictureViewChain) {
  MessageRecorder messages;
  ScratchDir dir;
  const UINT w = 32, h = 16;
  std::vector<BYTE> rgb = Quadrants(w, h);
  const std::string path = dir.File("picture.jpg");
  ASSERT_EQ(JpegFile::WriteFromRgb(path.c_str(), rgb.data(), w, h, TRUE, 95, messages.Report()), 1);

  UINT rw = 1, rh = 1;
  BYTE* packed = JpegFile::ReadToRgb(path.c_str(), &rw, &rh, messages.Report());
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  ExpectNear(packed + (4 * w + 4) * 3, {255, 0, 0}, 12, "top left");
  ExpectNear(packed + (4 * w + 27) * 3, {0, 255, 0}, 12, "top right");
  ExpectNear(packed + (12 * w + 4) * 3, {0, 0, 255}, 12, "bottom left");
  ExpectNear(packed + (12 * w + 27) * 3, {255, 255, 255}, 12, "bottom right");

  // As the picture view does it: swap, pad, flip, then copy row i from padded row h - 1 - i.
  ASSERT_EQ(JpegFile::SwapRedBlue(packed, rw, rh), 1);
  UINT stride = 0;
  BYTE* padded = JpegFile::PadRows(packed, rw, rh, &stride);
  delete[] packed;
  ASSERT_NE(padded, nullptr);
  ASSERT_EQ(JpegFile::FlipRows(padded, stride, rh), 1);
  CRgbImage image(static_cast<int>(rw), static_cast<int>(rh), 0);
  ASSERT_EQ(static_cast<UINT>(image.stride), stride);
  for (UINT i = 0; i < rh; ++i) std::memcpy(image.Row(static_cast<int>(i)), padded + (rh - 1 - i) * stride, stride);
  delete[] padded;
  DWORD topLeft = RgbPixel::GetRgb(image.At(4, 4));
  EXPECT_NEAR(static_cast<int>(topLeft >> 16), 255, 12);
  EXPECT_NEAR(static_cast<int>(topLeft & 0xFF), 0, 12);
  DWORD bottomLeft = RgbPixel::GetRgb(image.At(4, 12));
  EXPECT_NEAR(static_cast<int>(bottomLeft & 0xFF), 255, 12);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(JpegFileTest, GreyFileReadsAsThreeEqualBytes) {
  MessageRecorder messages;
  ScratchDir dir;
  std::vector<BYTE> rgb = Quadrants(16, 16);
  const std::string path = dir.File("grey.jpg");
  ASSERT_EQ(JpegFile::WriteFromRgb(path.c_str(), rgb.data(), 16, 16, FALSE, 90, messages.Report()), 1);
  UINT w = 0, h = 0;
  ASSERT_EQ(JpegFile::ReadDimensions(path.c_str(), &w, &h, messages.Report()), 1);
  EXPECT_EQ(w, 16u);
  std::unique_ptr<BYTE[]> out(JpegFile::ReadToRgb(path.c_str(), &w, &h, messages.Report()));
  ASSERT_TRUE(out);
  for (UINT i = 0; i < w * h; ++i) {
    ASSERT_EQ(out[3 * i], out[3 * i + 1]);
    ASSERT_EQ(out[3 * i], out[3 * i + 2]);
  }
  // Red's grey value is 76.
  EXPECT_NEAR(out[(2 * 16 + 2) * 3], 76, 6);
}

TEST(JpegFileTest, MissingFileShowsTheOpenMessageAndClearsTheSize) {
  MessageRecorder messages;
  UINT w = 7, h = 7;
  EXPECT_EQ(JpegFile::ReadToRgb("/nonexistent/none.jpg", &w, &h, messages.Report()), nullptr);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "JPEG :\nCan't open /nonexistent/none.jpg\n");
}

TEST(JpegFileTest, EncodeToMemoryResultCodes) {
  MessageRecorder messages;
  std::vector<BYTE> rgb = Quadrants(64, 64);
  std::vector<BYTE> out(100000);
  const UINT cap = static_cast<UINT>(out.size());
  EXPECT_EQ(JpegFile::EncodeToMemory(out.data(), cap, nullptr, 0, 0, TRUE, 75, messages.Report()), -1);
  EXPECT_EQ(JpegFile::EncodeToMemory(out.data(), cap, rgb.data(), 0, 0, TRUE, 75, messages.Report()), -2);
  EXPECT_EQ(JpegFile::EncodeToMemory(out.data(), cap, rgb.data(), 64, 0, TRUE, 75, messages.Report()), -3);
  EXPECT_EQ(JpegFile::EncodeToMemory(out.data(), 100, rgb.data(), 64, 64, TRUE, 75, messages.Report()), -4);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "JPEG Fatal Error");
  int n = JpegFile::EncodeToMemory(out.data(), cap, rgb.data(), 64, 64, TRUE, 75, messages.Report());
  ASSERT_GT(n, 100);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xD8);
  EXPECT_EQ(out[n - 2], 0xFF);
  EXPECT_EQ(out[n - 1], 0xD9);
}

TEST(JpegFileTest, HeaderlessFrameDecodesBehindTheStandardTables) {
  MessageRecorder messages;
  ScratchDir dir;
  const UINT w = 160, h = 120;
  std::vector<BYTE> full = Encode(Quadrants(w, h), w, h, 50);
  // The frame is the stream's SOI followed by its scan data.
  std::size_t sos = 2;
  while (sos + 4 < full.size() && !(full[sos] == 0xFF && full[sos + 1] == 0xDA))
    sos += 2 + (full[sos + 2] << 8 | full[sos + 3]);
  ASSERT_LT(sos + 4, full.size());
  std::size_t data = sos + 2 + (full[sos + 2] << 8 | full[sos + 3]);
  std::vector<BYTE> frame = {0xFF, 0xD8};
  frame.insert(frame.end(), full.begin() + static_cast<long>(data), full.end());

  UINT fw = 0, fh = 0;
  std::unique_ptr<BYTE[]> fromFrame(JpegFile::DecodeFrame(frame.data(), static_cast<UINT>(frame.size()), &fw,
                                                          &fh, w, h, messages.Report()));
  ASSERT_TRUE(fromFrame);
  EXPECT_EQ(fw, w);
  EXPECT_EQ(fh, h);
  const std::string path = dir.File("full.jpg");
  ScratchDir::Write(path, full);
  UINT rw = 0, rh = 0;
  std::unique_ptr<BYTE[]> fromFile(JpegFile::ReadToRgb(path.c_str(), &rw, &rh, messages.Report()));
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(std::memcmp(fromFrame.get(), fromFile.get(), w * h * 3), 0);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(JpegFileTest, RowHelpers) {
  const struct {
    UINT width, stride;
  } strides[] = {{1, 4}, {4, 12}, {5, 16}};
  std::vector<BYTE> src(5 * 2 * 3);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i + 1);
  for (const auto& c : strides) {
    UINT stride = 0;
    std::unique_ptr<BYTE[]> padded(JpegFile::PadRows(src.data(), c.width, 2, &stride));
    ASSERT_TRUE(padded);
    EXPECT_EQ(stride, c.stride) << c.width;
    std::unique_ptr<BYTE[]> back(JpegFile::UnpadRows(padded.get(), c.width, stride, 2));
    EXPECT_EQ(std::memcmp(back.get(), src.data(), c.width * 2 * 3), 0);
  }
  BYTE rows[3][2] = {{1, 1}, {2, 2}, {3, 3}};
  ASSERT_EQ(JpegFile::FlipRows(&rows[0][0], 2, 3), 1);
  EXPECT_EQ(rows[0][0], 3);
  EXPECT_EQ(rows[1][0], 2);
  EXPECT_EQ(rows[2][1], 1);
  BYTE one[2] = {9, 8};
  ASSERT_EQ(JpegFile::FlipRows(one, 2, 1), 1);
  EXPECT_EQ(one[0], 9);
  EXPECT_EQ(JpegFile::FlipRows(nullptr, 2, 1), 0);
  BYTE red[3] = {255, 0, 0};
  ASSERT_EQ(JpegFile::ToGrey(red, 1, 1), 1);
  EXPECT_EQ(red[0], 76);
  EXPECT_EQ(red[2], 76);
  BYTE swap[3] = {1, 2, 3};
  JpegFile::SwapRedBlue(swap, 1, 1);
  EXPECT_EQ(swap[0], 3);
  EXPECT_EQ(swap[2], 1);
  EXPECT_EQ(JpegFile::PadRows(nullptr, 1, 1, nullptr), nullptr);
}

TEST(JpegFileTest, HostileFilesAreRefused) {
  MessageRecorder messages;
  ScratchDir dir;
  std::vector<BYTE> good = Encode(Quadrants(32, 32), 32, 32, 80);
  std::size_t sof = 2;
  while (sof + 4 < good.size() && !(good[sof] == 0xFF && good[sof + 1] == 0xC0))
    sof += 2 + (good[sof + 2] << 8 | good[sof + 3]);
  ASSERT_LT(sof + 9, good.size());
  auto withSize = [&](int w, int h) {
    std::vector<BYTE> v = good;
    v[sof + 5] = static_cast<BYTE>(h >> 8), v[sof + 6] = static_cast<BYTE>(h);
    v[sof + 7] = static_cast<BYTE>(w >> 8), v[sof + 8] = static_cast<BYTE>(w);
    return v;
  };
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a jpeg", {'B', 'M', 0, 0, 0, 0}},
      {"only the start marker", {0xFF, 0xD8}},
      {"cut in the header", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(sof) + 4)},
      {"huge size", withSize(65000, 65000)},
      {"zero width", withSize(0, 32)},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("hostile.jpg");
    ScratchDir::Write(path, c.bytes);
    UINT w = 5, h = 5;
    BYTE* out = JpegFile::ReadToRgb(path.c_str(), &w, &h, messages.Report());
    EXPECT_EQ(out, nullptr) << c.name;
    delete[] out;
    EXPECT_EQ(w, 0u) << c.name;
    EXPECT_EQ(h, 0u) << c.name;
  }
  // A picture cut in its scan data still decodes: the library fills the rest.
  std::vector<BYTE> large = Encode(Quadrants(256, 256), 256, 256, 80);
  const std::string cut = dir.File("cut.jpg");
  ScratchDir::Write(cut, std::vector<BYTE>(large.begin(), large.end() - 40));
  UINT w = 0, h = 0;
  std::unique_ptr<BYTE[]> out(JpegFile::ReadToRgb(cut.c_str(), &w, &h, messages.Report()));
  EXPECT_TRUE(out);
  EXPECT_EQ(w, 256u);
}

// What the code under test writes on stderr while `run` runs.
template <class Run>
std::string StderrOf(Run&& run) {
  std::fflush(stderr);
  char name[] = "/tmp/jpeg-stderr-XXXXXX";
  const int capture = mkstemp(name);
  const int saved = dup(2);
  dup2(capture, 2);
  run();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buffer[4096];
  lseek(capture, 0, SEEK_SET);
  for (ssize_t n; (n = read(capture, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(capture);
  unlink(name);
  return text;
}

TEST(JpegFileTest, LibraryWarningsGoToTheReportAndTheTraceNeverStraightToStderr) {
  // Cut in the scan data: the library warns of the early end and fills the rest.
  const std::vector<BYTE> large = Encode(Quadrants(256, 256), 256, 256, 80);
  const std::vector<BYTE> cut(large.begin(), large.end() - 200);
  ScratchDir dir;
  const std::string path = dir.File("cut.jpg");
  ScratchDir::Write(path, cut);
  const int threshold = g_orvTraceThreshold.load();
  const struct {
    const char* name;
    TraceLevel trace;
    const char* stderrWants;  // null: nothing at all
  } cases[] = {
      {"trace off", TraceLevel::kOff, nullptr},
      {"trace on", TraceLevel::kWarn, "orvane warn jpeg: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_orvTraceThreshold.store(static_cast<int>(c.trace));
    std::vector<JpegMessage> told;
    std::vector<std::string> texts;
    const std::string quiet = StderrOf([&] {
      UINT w = 0, h = 0;
      std::unique_ptr<BYTE[]> rgb(DecodeJpegMemoryQuietly(cut.data(), cut.size(), &w, &h));
      EXPECT_TRUE(rgb);
    });
    const std::string reported = StderrOf([&] {
      UINT w = 0, h = 0;
      std::unique_ptr<BYTE[]> rgb(JpegFile::ReadToRgb(path.c_str(), &w, &h, [&](const JpegMessage& m) {
        told.push_back(m);
        texts.emplace_back(m.text);
      }));
      EXPECT_TRUE(rgb);
    });
    for (const std::string& out : {quiet, reported}) {
      if (c.stderrWants == nullptr) {
        EXPECT_EQ(out, "");
      } else {
        EXPECT_EQ(out.rfind(c.stderrWants, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
      }
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].error);
    EXPECT_STREQ(told[0].caption, "JPEG Warning");
    EXPECT_NE(texts[0].find("Premature end of JPEG file"), std::string::npos) << texts[0];
  }
  g_orvTraceThreshold.store(threshold);
}

}  // namespace
