// Copy and paste of the RGB and DIB images through the process clipboard.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/DibImage.h"
#include "imaging/RgbImage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/user/Clipboard.h"

namespace {

// Holds the clipboard open from another thread for as long as it lives.
class OtherHolder {
 public:
  OtherHolder()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          opened_ = OpenClipboard(nullptr);
          ready_ = true;
          changed_.notify_all();
          changed_.wait(lock, [this] { return done_; });
          if (opened_) CloseClipboard();
        }) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
  }
  ~OtherHolder() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  bool Opened() const { return opened_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false, done_ = false;
  BOOL opened_ = FALSE;
  std::thread thread_;
};

void ClearClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

std::vector<BYTE> ClipboardDib() {
  std::vector<BYTE> out;
  if (!OpenClipboard(nullptr)) return out;
  HANDLE mem = GetClipboardData(CF_DIB);
  if (const auto* p = static_cast<const BYTE*>(GlobalLock(mem))) {
    out.assign(p, p + GlobalSize(mem));
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return out;
}

void PutDib(const std::vector<BYTE>& dib) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  std::memcpy(GlobalLock(mem), dib.data(), dib.size());
  GlobalUnlock(mem);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, mem);
  CloseClipboard();
}

std::vector<BYTE> Dib(LONG w, LONG h, WORD bits, DWORD coloursUsed, const std::vector<BYTE>& table,
                      const std::vector<BYTE>& pixels) {
  BITMAPINFOHEADER head{};
  head.biSize = sizeof head;
  head.biWidth = w;
  head.biHeight = h;
  head.biPlanes = 1;
  head.biBitCount = bits;
  head.biClrUsed = coloursUsed;
  std::vector<BYTE> out(sizeof head);
  std::memcpy(out.data(), &head, sizeof head);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// A 24-bit image whose pixel (x, y) is 0x00yyxx40.
void Numbered(CDibImage& image, int w, int h, int bits = 24) {
  ASSERT_TRUE(image.Create(w, h, bits));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixelRgb(x, y, static_cast<DWORD>(y << 16 | x << 8 | 0x40));
}

TEST(ClipboardImageTest, RgbImageGoesOnAsBottomUpDibAndStaysFlipped) {
  CRgbImage image(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      RgbPixel::SetRgb(image.At(x, y), static_cast<DWORD>(0x100000 * y + 0x100 * x + 1));
  const CRgbImage before(image);
  ASSERT_TRUE(CRgbImage::CopyToClipboard(&image, nullptr));
  EXPECT_EQ(RgbPixel::GetRgb(image.At(2, 0)), RgbPixel::GetRgb(before.At(2, 1)));  // upside down now

  const std::vector<BYTE> dib = ClipboardDib();
  ASSERT_EQ(dib.size(), 40u + 2 * 12);
  BITMAPINFOHEADER head;
  std::memcpy(&head, dib.data(), 40);
  EXPECT_EQ(head.biSize, 40u);
  EXPECT_EQ(head.biWidth, 3);
  EXPECT_EQ(head.biHeight, 2);
  EXPECT_EQ(head.biBitCount, 24);
  EXPECT_EQ(0, std::memcmp(dib.data() + 40, image.pixels, image.ImageSize()));

  // Read back as a bitmap it is the picture the right way up.
  CDibImage pasted;
  ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pasted.GetPixelRgb(x, y), RgbPixel::GetRgb(before.At(x, y)));

  // A clipboard held by another thread is left as it is.
  OtherHolder holder;
  ASSERT_TRUE(holder.Opened());
  EXPECT_FALSE(CRgbImage::CopyToClipboard(&image, nullptr));
  EXPECT_EQ(RgbPixel::GetRgb(image.At(2, 0)), RgbPixel::GetRgb(before.At(2, 0)));  // flipped back by the call
}

TEST(ClipboardImageTest, DibImageCopiesWholeOrPartAndPastesInPlace) {
  CDibImage source;
  Numbered(source, 4, 3);
  ASSERT_TRUE(source.CopyToClipboard(nullptr));
  EXPECT_TRUE(CDibImage::IsClipboardImageAvailable());
  CDibImage whole;
  ASSERT_TRUE(whole.PasteFromClipboard(nullptr));
  EXPECT_EQ(whole.GetBitCount(), 32);
  EXPECT_EQ(whole.GetWidth(), 4);
  EXPECT_EQ(whole.GetPixelRgb(3, 2), source.GetPixelRgb(3, 2));

  const RECT part{1, 1, 3, 3};
  ASSERT_TRUE(source.CopyToClipboard(&part));
  CDibImage target;
  ASSERT_TRUE(target.Create(4, 4, 24));
  const POINT at{2, 0};
  ASSERT_TRUE(target.PasteFromClipboard(&at));
  EXPECT_EQ(target.GetBitCount(), 24);
  EXPECT_EQ(target.GetPixelRgb(2, 0), source.GetPixelRgb(1, 1));
  EXPECT_EQ(target.GetPixelRgb(3, 1), source.GetPixelRgb(2, 2));
  EXPECT_EQ(target.GetPixelRgb(1, 0), 0u);
  EXPECT_EQ(target.GetPixelRgb(2, 2), 0u);

  // A part outside the image puts nothing there.
  const RECT outside{10, 10, 20, 20};
  EXPECT_FALSE(source.CopyToClipboard(&outside));
  EXPECT_TRUE(CDibImage::IsClipboardImageAvailable());
}

TEST(ClipboardImageTest, PastedDibsAreReadWhereTheirPixelsLie) {
  // Two colours in the table; pixel bytes follow those 8 bytes, not a full 256-entry table.
  const std::vector<BYTE> twoColours = {0, 0, 200, 0, 0, 100, 0, 0};
  struct Case {
    const char* name;
    std::vector<BYTE> dib;
    BOOL loaded;
    int bits;
    DWORD topLeft, bottomRight;
  };
  const Case cases[] = {
      {"8 bits, short table", Dib(2, 2, 8, 2, twoColours, {0, 1, 0, 0, 0, 0, 0, 0}), 1, 8, 0xC80000,
       0x006400},
      {"24 bits, top-down", Dib(1, -2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 1, 24, 0x030201, 0x060504},
      {"rows missing", Dib(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}), 0, 0, 0, 0},
      {"table cut", Dib(2, 2, 8, 0, twoColours, {}), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDibImage image;
    ASSERT_EQ(image.LoadFromPackedDib(c.dib.data(), c.dib.size()), c.loaded);
    if (!c.loaded) continue;
    EXPECT_EQ(image.GetBitCount(), c.bits);
    EXPECT_EQ(image.GetPixelRgb(0, 0), c.topLeft);
    EXPECT_EQ(image.GetPixelRgb(image.GetWidth() - 1, image.GetHeight() - 1), c.bottomRight);

    // Through the clipboard the same picture arrives (as a bitmap made from the DIB).
    PutDib(c.dib);
    CDibImage pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
    EXPECT_EQ(pasted.GetPixelRgb(0, 0), c.topLeft);
    EXPECT_EQ(pasted.GetPixelRgb(pasted.GetWidth() - 1, pasted.GetHeight() - 1), c.bottomRight);
  }
}

TEST(ClipboardImageTest, PasteRefusesAnEmptyOrHeldClipboard) {
  CDibImage image;
  Numbered(image, 2, 2);
  const POINT at{0, 0};
  ClearClipboard();
  EXPECT_FALSE(CDibImage::IsClipboardImageAvailable());
  EXPECT_FALSE(image.PasteFromClipboard(&at));

  CDibImage other;
  Numbered(other, 1, 1);
  other.Fill(0x123456, nullptr);
  ASSERT_TRUE(other.CopyToClipboard(nullptr));
  {
    OtherHolder holder;
    EXPECT_FALSE(image.PasteFromClipboard(&at));
  }
  EXPECT_EQ(image.GetPixelRgb(0, 0), 0x000040u);
  // A damaged DIB is refused without touching the image.
  PutDib(Dib(2, 2, 24, 0, {}, {1, 2, 3}));
  EXPECT_FALSE(image.PasteFromClipboard(&at));
  EXPECT_EQ(image.GetPixelRgb(0, 0), 0x000040u);
  // The clipboard is closed again on every path.
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

}  // namespace
