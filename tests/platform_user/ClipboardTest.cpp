// The process clipboard: who may open it, who owns handed-over data, and images made from each other.
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "FakeDesktopClipboard.h"
#include "platform/display/ClipboardImage.h"
#include "platform/gdi/PngImage.h"
#include "tests/platform/StatedPng.h"
#include "UserFixture.h"

namespace {

class ClipboardTest : public UserTest {
 public:
  void TearDown() override {
    while (CloseClipboard()) {
    }
    UserTest::TearDown();
  }

  static HGLOBAL Block(const std::vector<BYTE>& bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
    GlobalUnlock(mem);
    return mem;
  }

  static HGLOBAL Text(const char* text) {
    return Block(std::vector<BYTE>(text, text + std::strlen(text) + 1));
  }

  static BOOL OpenFromOtherThread() {
    BOOL opened = TRUE;
    std::thread([&] {
      opened = OpenClipboard(nullptr);
      if (opened) CloseClipboard();
    }).join();
    return opened;
  }

  static std::vector<COLORREF> Pixels(HBITMAP bmp, int w, int h) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
  }
};

TEST_F(ClipboardTest, OneHolderAtATimeAndOnlyTheHolderChangesIt) {
  HWND a = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND b = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  EXPECT_FALSE(CloseClipboard());
  HGLOBAL loose = Text("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, loose), nullptr);  // not open: the caller keeps the block
  EXPECT_EQ(GlobalSize(loose), 2u);
  EXPECT_FALSE(EmptyClipboard());

  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_FALSE(OpenFromOtherThread());
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  EXPECT_EQ(SetClipboardData(CF_TEXT, loose), loose);

  // Another thread can read whether text is there but not the text itself while the clipboard is held.
  HANDLE seen = loose;
  BOOL available = FALSE;
  std::thread([&] {
    available = IsClipboardFormatAvailable(CF_TEXT);
    seen = GetClipboardData(CF_TEXT);
  }).join();
  EXPECT_TRUE(available);
  EXPECT_EQ(seen, nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(OpenFromOtherThread());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // reading needs the clipboard open too
}

TEST_F(ClipboardTest, HandedOverDataIsFreedByTheClipboardAndTheOldOwnerIsTold) {
  HWND a = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND b = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  HGLOBAL first = Text("first");
  HGLOBAL second = Text("second");
  HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  SetClipboardData(CF_TEXT, first);
  SetClipboardData(CF_BITMAP, bmp);
  SetClipboardData(CF_TEXT, second);  // replaces and frees the first text
  EXPECT_EQ(GlobalLock(first), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), second);
  CloseClipboard();
  ClearLog();

  ASSERT_TRUE(OpenClipboard(b));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(Count(WM_DESTROYCLIPBOARD, a), 1);
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(GlobalSize(second), 0u);
  BITMAP bm{};
  EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), 0);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  CloseClipboard();
}

TEST_F(ClipboardTest, BitmapIsOfferedAsDibAndBack) {
  const COLORREF colours[] = {RGB(255, 0, 0),  RGB(0, 255, 0),     RGB(0, 0, 255),
                              RGB(10, 20, 30), RGB(255, 255, 255), RGB(0, 0, 0)};
  HBITMAP bmp = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, colours[i]);
  SelectObject(dc, old);
  DeleteDC(dc);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL text = Text("t");
  SetClipboardData(CF_BITMAP, bmp);
  SetClipboardData(CF_TEXT, text);
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_BITMAP));
  EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), static_cast<UINT>(CF_DIB));
  EXPECT_EQ(EnumClipboardFormats(CF_DIB), 0u);

  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(GetClipboardData(CF_DIB), dib);  // made once, then kept
  const auto* block = static_cast<const BYTE*>(GlobalLock(dib));
  PackedDibView view;
  ASSERT_TRUE(ReadPackedDib(block, GlobalSize(dib), &view));
  EXPECT_EQ(view.header.biWidth, 3);
  EXPECT_EQ(view.header.biHeight, 2);  // bottom-up
  EXPECT_EQ(view.header.biBitCount, 32);
  const BYTE* bottomLeft = view.bits;  // first stored row is the image's last row
  EXPECT_EQ(RGB(bottomLeft[2], bottomLeft[1], bottomLeft[0]), colours[3]);
  GlobalUnlock(dib);

  // A DIB made into a bitmap keeps its pixels.
  HBITMAP back = BitmapFromPackedDib(block, GlobalSize(dib));
  EXPECT_EQ(Pixels(back, 3, 2), std::vector<COLORREF>(colours, colours + 6));
  DeleteObject(back);

  // Setting the source again drops what was made from the old one.
  HBITMAP next = CreateBitmap(5, 5, 1, 32, nullptr);
  SetClipboardData(CF_BITMAP, next);
  EXPECT_EQ(GlobalLock(dib), nullptr);
  HANDLE newer = GetClipboardData(CF_DIB);
  EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(GlobalLock(newer))->biWidth, 5);
  GlobalUnlock(newer);
  EmptyClipboard();
  CloseClipboard();
}

std::vector<BYTE> Dib(LONG w, LONG h, WORD bits, DWORD compression, std::vector<BYTE> table,
                      std::vector<BYTE> pixels) {
  BITMAPINFOHEADER head{};
  head.biSize = sizeof head;
  head.biWidth = w;
  head.biHeight = h;
  head.biPlanes = 1;
  head.biBitCount = bits;
  head.biCompression = compression;
  std::vector<BYTE> out(sizeof head);
  std::memcpy(out.data(), &head, sizeof head);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

std::vector<BYTE> WithColourCount(std::vector<BYTE> dib, DWORD count) {
  std::memcpy(dib.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &count, sizeof count);
  return dib;
}

TEST_F(ClipboardTest, DibBecomesBitmapWhenWholeAndIsRefusedOtherwise) {
  std::vector<BYTE> palette(256 * 4, 0);
  palette[4 * 7 + 2] = 200;  // index 7: red 200
  palette[4 * 9 + 1] = 100;  // index 9: green 100
  struct Case {
    const char* name;
    std::vector<BYTE> dib;
    bool valid;
    COLORREF topLeft, bottomRight;
  };
  const Case cases[] = {
      // 24 bits, 2x2, bottom-up: rows of 6 bytes padded to 8.
      {"24 bits", Dib(2, 2, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), true,
       RGB(9, 8, 7), RGB(6, 5, 4)},
      // 8 bits with a full colour table: the table is skipped before the pixels.
      {"8 bits", Dib(2, 2, 8, BI_RGB, palette, {9, 0, 0, 0, 7, 0, 0, 0}), true, RGB(200, 0, 0), RGB(0, 0, 0)},
      // 32 bits stored top-down.
      {"top-down", Dib(1, -2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}), true, RGB(3, 2, 1), RGB(6, 5, 4)},
      {"rows missing", Dib(2, 2, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0}), false, 0, 0},
      // A colour count beyond what the depth allows means the full table.
      {"colour count too large",
       WithColourCount(Dib(2, 2, 8, BI_RGB, palette, {9, 0, 0, 0, 7, 0, 0, 0}), 0x80000000u), true,
       RGB(200, 0, 0), RGB(0, 0, 0)},
      {"colour table cut", Dib(1, 1, 8, BI_RGB, std::vector<BYTE>(100, 0), {}), false, 0, 0},
      {"run-length", Dib(2, 2, 8, BI_RLE8, palette, std::vector<BYTE>(8, 0)), false, 0, 0},
      {"no width", Dib(0, 2, 24, BI_RGB, {}, std::vector<BYTE>(16, 0)), false, 0, 0},
      {"odd depth", Dib(2, 2, 7, BI_RGB, {}, std::vector<BYTE>(64, 0)), false, 0, 0},
      {"huge", Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, {}, std::vector<BYTE>(64, 0)), false, 0, 0},
      {"header only", std::vector<BYTE>(20, 0), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, Block(c.dib));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    auto bmp = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    EXPECT_EQ(bmp != nullptr, c.valid);
    if (bmp && c.valid) {
      BITMAP bm{};
      GetObject(bmp, sizeof bm, &bm);
      std::vector<COLORREF> px = Pixels(bmp, bm.bmWidth, bm.bmHeight);
      EXPECT_EQ(px.front(), c.topLeft);
      EXPECT_EQ(px.back(), c.bottomRight);
    }
    EmptyClipboard();
    CloseClipboard();
  }
}

TEST_F(ClipboardTest, GlobalBlocksRefuseStaleHandlesAndCountLocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 8);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(static_cast<BYTE*>(fixed)[7], 0);
  HGLOBAL movable = GlobalAlloc(GHND, 8);
  void* p = GlobalLock(movable);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, movable);
  EXPECT_EQ(GlobalHandle(p), movable);
  EXPECT_EQ(GlobalLock(movable), p);
  EXPECT_TRUE(GlobalUnlock(movable));   // still locked once
  EXPECT_FALSE(GlobalUnlock(movable));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(movable));
  EXPECT_EQ(GlobalFree(movable), nullptr);
  EXPECT_EQ(GlobalFree(movable), movable);  // a second free is refused
  EXPECT_EQ(GlobalLock(movable), nullptr);
  EXPECT_EQ(GlobalSize(movable), 0u);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

// With a desktop clipboard: what the process sets is claimed there and served from the process;
// what another program copied is read from the desktop in the process's formats.
TEST_F(ClipboardTest, TheDesktopClipboardCarriesTextAndPicturesBothWays) {
  FakeDesktopClipboard desktop;
  HWND w = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text("本程序的字"));
  CloseClipboard();
  EXPECT_TRUE(desktop.Ours());
  EXPECT_EQ(FakeDesktopClipboard::Paste(CF_TEXT), "本程序的字");
  EXPECT_EQ(FakeDesktopClipboard::Paste(CF_DIB), "");

  // Another program copies text: the process's own data is gone, the desktop's is read.
  desktop.CopyElsewhere(CF_TEXT, "外面的字");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "外面的字");
  GlobalUnlock(text);
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);  // read once, then kept while it is open
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  CloseClipboard();

  // A picture both ways: the process's bitmap goes out as a DIB, another program's DIB comes in
  // as a DIB and as a bitmap with the same pixels.
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(10, 20, 30)};
  HBITMAP bmp = CreateBitmap(2, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < 4; ++i) SetPixel(dc, i % 2, i / 2, colours[i]);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bmp);
  CloseClipboard();
  const std::string dib = FakeDesktopClipboard::Paste(CF_DIB);
  PackedDibView view;
  ASSERT_TRUE(ReadPackedDib(dib.data(), dib.size(), &view));
  EXPECT_EQ(view.header.biWidth, 2);

  desktop.CopyElsewhere(CF_DIB, dib);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(CountClipboardFormats(), 2);
  ASSERT_TRUE(OpenClipboard(w));
  HANDLE in = GetClipboardData(CF_DIB);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(in)), GlobalSize(in)), dib);
  GlobalUnlock(in);
  auto back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Pixels(back, 2, 2), std::vector<COLORREF>(colours, colours + 4));
  // What another program holds is not served back as the process's own.
  std::string served;
  EXPECT_FALSE(user::ClipboardBytes(CF_DIB, &served));
  CloseClipboard();
}

// Pictures leave for other programs as PNG or BMP files and come back with the same pixels;
// anything else is no picture.
TEST_F(ClipboardTest, PicturesTravelAsPngAndBmpAndComeBackWhole) {
  const COLORREF colours[] = {RGB(255, 0, 0),  RGB(0, 255, 0),     RGB(0, 0, 255),
                              RGB(10, 20, 30), RGB(255, 255, 255), RGB(0, 0, 0)};
  HBITMAP bmp = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, colours[i]);
  SelectObject(dc, old);
  DeleteDC(dc);
  HGLOBAL mem = PackedDibFromBitmap(bmp);
  DeleteObject(bmp);
  const std::string dib(static_cast<const char*>(GlobalLock(mem)), GlobalSize(mem));
  GlobalUnlock(mem);
  GlobalFree(mem);

  const struct {
    const char* what;
    std::string file;
    const char* magic;
  } cases[] = {{"png", PngOfPackedDib(dib), "\x89PNG"}, {"bmp", BmpOfPackedDib(dib), "BM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.file.rfind(c.magic, 0), 0u);
    const std::string back = PackedDibOfImage(c.file);
    HBITMAP made = BitmapFromPackedDib(back.data(), back.size());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Pixels(made, 3, 2), std::vector<COLORREF>(colours, colours + 6));
    DeleteObject(made);
  }
  EXPECT_EQ(PngOfPackedDib("not a picture"), "");
  EXPECT_EQ(BmpOfPackedDib(""), "");
  EXPECT_EQ(PackedDibOfImage("BM not a picture"), "");
}

// A PNG another program offers is read only when its header states a picture within the bounds.
TEST_F(ClipboardTest, PngStatingAHugePictureIsRefusedUndecoded) {
  const std::uint64_t before = gdi::PngDecodesStarted();
  EXPECT_EQ(PackedDibOfImage(stated_png::PngStating(100000, 100000)), "");
  EXPECT_EQ(PackedDibOfImage(stated_png::PngStating(16384, 16384)), "");
  EXPECT_EQ(gdi::PngDecodesStarted(), before);
}

}  // namespace
