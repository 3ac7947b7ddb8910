// A picture pasted from another X client that takes its time to answer (in this process, on the test's
// X server): the paste waits for the owner's list of targets and for the picture within the five
// seconds a paste may take in all, asking each once; and an answer that comes late for an earlier
// question is not taken for the question asked now.
#include <gtest/gtest.h>
// After gtest: Xlib defines None.
#include "ClipboardOwner.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "WindowOnX.h"
#include "XvfbServer.h"
#include "imaging/DibImage.h"
#include "platform/Platform.h"
#include "platform/display/ClipboardImage.h"
#include "platform/gdi/PackedDib.h"
#include "platform/user/ClipboardDriver.h"
#include "tests/platform/FreshProcess.h"

namespace {

using namespace std::chrono_literals;

// Each answer comes this long after its question: past the second a question alone may take, the
// list and the picture together three of the five seconds a paste may take.
constexpr auto kLate = 1500ms;

constexpr int kWidth = 3, kHeight = 2;
constexpr COLORREF kPixels[kWidth * kHeight] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                                RGB(10, 20, 30),  RGB(255, 255, 255), RGB(7, 8, 9)};

// A colour as the image's pixels hold it: red, green, blue from the high byte down, alpha aside.
DWORD AsPixel(COLORREF c) {
  return static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 | GetBValue(c);
}

// The picture as another program offers it: a PNG file.
std::string PicturePng() {
  HBITMAP bmp = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < kWidth * kHeight; ++i) SetPixel(dc, i % kWidth, i / kWidth, kPixels[i]);
  SelectObject(dc, old);
  DeleteDC(dc);
  HGLOBAL dib = PackedDibFromBitmap(bmp);
  DeleteObject(bmp);
  const std::string packed(static_cast<const char*>(GlobalLock(dib)), GlobalSize(dib));
  GlobalUnlock(dib);
  GlobalFree(dib);
  return PngOfPackedDib(packed);
}

void PictureAnsweredLateArrives() {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  HWND h = x11test::ShowWindowOnX(x.Display());
  ASSERT_NE(h, nullptr);
  ClipboardOwner owner(x.Display(), {{{"image/png", PicturePng()}}, kLate, {}});
  ASSERT_TRUE(owner.Owns()) << "the test's owner did not take CLIPBOARD";

  CDibImage pasted;
  ASSERT_TRUE(pasted.PasteFromClipboard(nullptr)) << "asked for its list " << owner.Asked("TARGETS")
                                                  << " times, for the picture " << owner.Asked("image/png");
  ASSERT_EQ(pasted.GetWidth(), kWidth);
  ASSERT_EQ(pasted.GetHeight(), kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i)
    EXPECT_EQ(pasted.GetPixelRgb(i % kWidth, i / kWidth) & 0xFFFFFFu, AsPixel(kPixels[i])) << "pixel " << i;
  // The paste waited for each answer instead of giving a question up and asking again.
  EXPECT_EQ(owner.Asked("TARGETS"), 1);
  EXPECT_EQ(owner.Asked("image/png"), 1);
  DestroyWindow(h);
  PlatformPumpMessages();
}

TEST(PicturePasteOnX11, APictureAnsweredAfterThreeSecondsIsPasted) {
  InAFreshProcess(PictureAnsweredLateArrives);
}

void LateListIsNotTakenForTheNextQuestion() {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  HWND h = x11test::ShowWindowOnX(x.Display());
  ASSERT_NE(h, nullptr);
  const ClipboardDriver* driver = RegisterClipboardDriver(nullptr);
  RegisterClipboardDriver(driver);
  ASSERT_NE(driver, nullptr) << "no X clipboard";
  // It held text before it held the picture; it tells the first asker so only when the next asks.
  ClipboardOwner owner(x.Display(), {{{"image/png", PicturePng()}}, 300ms, {"UTF8_STRING"}});
  ASSERT_TRUE(owner.Owns()) << "the test's owner did not take CLIPBOARD";

  const auto offers = [driver](UINT format, std::chrono::milliseconds wait) {
    const std::vector<UINT> given = driver->formats(std::chrono::steady_clock::now() + wait);
    return std::find(given.begin(), given.end(), format) != given.end();
  };
  // Given up after a while (the owner holds this answer back until it is asked again).
  EXPECT_FALSE(offers(CF_DIB, 100ms)) << "the first question was answered at once";
  EXPECT_TRUE(offers(CF_DIB, 5s)) << "the answer to the first question was taken for the second";
  EXPECT_FALSE(offers(CF_TEXT, 5s));
  DestroyWindow(h);
  PlatformPumpMessages();
}

TEST(PicturePasteOnX11, ALateAnswerToAnEarlierQuestionIsNotTakenForTheCurrentOne) {
  InAFreshProcess(LateListIsNotTakenForTheNextQuestion);
}

}  // namespace
