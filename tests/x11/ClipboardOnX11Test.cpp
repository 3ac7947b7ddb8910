// The X CLIPBOARD, without a window manager. The real program's edit boxes: text copied with Ctrl+A,
// Ctrl+C in the settings page's bit rate box is what xclip reads, and text xclip puts there is
// pasted with Ctrl+V (Chinese text too, UTF-8 on the X side). In this process: lines end in LF for
// xclip, a bitmap set on the clipboard is a PNG for xclip, and a PNG or BMP file xclip offers is a
// bitmap here, unless it states a picture beyond the bounds.
#include <cstdlib>
#include <gtest/gtest.h>
// After gtest: Xlib defines None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/FreshProcess.h"
#include "XScreen.h"
#include "X11ProgramSupport.h"
#include "Xclip.h"
#include "WindowOnX.h"
#include "XvfbServer.h"
#include "platform/Platform.h"
#include "platform/display/ClipboardImage.h"
#include "platform/gdi/PngImage.h"
#include "tests/platform/StatedPng.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace x11test;
using Clock = std::chrono::steady_clock;

// From the main window's top-left corner: the settings tab's icon and the average bit rate box on its
// page (open for typing in the average bit rate mode, which the settings choose).
constexpr int kSettingsTabX = 372, kTabRowY = 81;
constexpr int kAbrBoxX = 140, kAbrBoxY = 190;

// Keys through the XTest extension, as a user's keyboard gives them.
class XKeyboard {
 public:
  explicit XKeyboard(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~XKeyboard() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  bool Open() const { return dpy_ != nullptr; }
  // Presses the keys in order and lets them go in reverse, as a chord such as Ctrl+C.
  void Chord(std::initializer_list<KeySym> keys) {
    for (KeySym k : keys) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, k), True, CurrentTime);
    for (auto k = keys.end(); k != keys.begin();) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *--k), False, CurrentTime);
    XSync(dpy_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

 private:
  Display* dpy_;
};

class ClipboardOnX11Test : public x11test::ProgramOnX {};

TEST_F(ClipboardOnX11Test, EditBoxCopiesToAndPastesFromTheXClipboard) {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  ASSERT_EQ(system("command -v xclip >/dev/null"), 0) << "xclip is missing (scripts/deps)";
  XScreen screen(x.Display());
  ASSERT_TRUE(screen.Open());
  XKeyboard keys(x.Display());
  ASSERT_TRUE(keys.Open());
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(scratch.program.File("Quenzo.ini"), x11test::SettingsText(server) + Gb("音乐广告MP3音频模式") + "=2\n");
  child = scratch.Start({"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"});
  ASSERT_GT(child, 0);
  const ScreenRect main = WaitForMainWindow(screen);
  ASSERT_GT(main.w, 0);
  screen.Click(main.x + kSettingsTabX, main.y + kTabRowY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(screen.SavePng(screen.Grab(), x11test::ArtifactPath("x11-clipboard-settings.png")));

  // Out: the box's text, typed and copied with the keys.
  screen.Click(main.x + kAbrBoxX, main.y + kAbrBoxY);
  keys.Chord({XK_Control_L, XK_a});
  keys.Chord({XK_9});
  keys.Chord({XK_6});
  keys.Chord({XK_Control_L, XK_a});
  keys.Chord({XK_Control_L, XK_c});
  EXPECT_EQ(WaitForClipboard(x.Display(), "96"), "96");

  // In: xclip's text replaces the selection, and a key typed after it follows it.
  const std::string pasted = reinterpret_cast<const char*>(u8"好运超市128");
  ASSERT_TRUE(XclipIn(x.Display(), pasted));
  ASSERT_EQ(WaitForClipboard(x.Display(), pasted), pasted);
  screen.Click(main.x + kAbrBoxX, main.y + kAbrBoxY);
  keys.Chord({XK_Control_L, XK_a});
  keys.Chord({XK_Control_L, XK_v});
  keys.Chord({XK_7});
  keys.Chord({XK_Control_L, XK_a});
  keys.Chord({XK_Control_L, XK_c});
  EXPECT_EQ(WaitForClipboard(x.Display(), pasted + "7"), pasted + "7");
}

HBITMAP Picture(const COLORREF (&colours)[6]) {
  HBITMAP bmp = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, colours[i]);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

std::vector<COLORREF> PixelsOf(HBITMAP bmp) {
  std::vector<COLORREF> out;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int i = 0; i < 6; ++i) out.push_back(GetPixel(dc, i % 3, i / 3));
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

void LineEndsAndPicturesTravel();

// The display and its X clipboard start once per process, on the server of the first window shown:
// the checks run in a process of their own (the threadsafe style runs the program again for this case
// alone), whatever ran before.
TEST(ClipboardInProcessOnX11, LineEndsAndPicturesTravelAsTheDesktopHasThem) {
  InAFreshProcess(LineEndsAndPicturesTravel);
}

void LineEndsAndPicturesTravel() {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  ASSERT_EQ(system("command -v xclip >/dev/null"), 0) << "xclip is missing (scripts/deps)";
  HWND h = ShowWindowOnX(x.Display());
  ASSERT_NE(h, nullptr);

  // Lines end in CR LF here and in LF for other programs.
  const std::string lines = Gb("第一行\r\n第二行");
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, lines.size() + 1);
  std::memcpy(GlobalLock(text), lines.c_str(), lines.size() + 1);
  GlobalUnlock(text);
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();
  EXPECT_EQ(XclipOut(x.Display()), reinterpret_cast<const char*>(u8"第一行\n第二行"));
  ASSERT_TRUE(XclipIn(x.Display(), "a\nb"));
  for (const auto deadline = Clock::now() + testwait::kLimit;
       XclipOut(x.Display()) != "a\nb" && Clock::now() < deadline;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE pasted = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(pasted)), "a\r\nb");
  GlobalUnlock(pasted);
  CloseClipboard();

  const COLORREF out[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(10, 20, 30), RGB(255, 255, 255), 0};
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, Picture(out));
  CloseClipboard();
  EXPECT_NE(XclipOut(x.Display(), "TARGETS").find("image/png"), std::string::npos);
  const std::string png = XclipOut(x.Display(), "image/png");
  HBITMAP seen = GdiLoadBitmapMemory(png.data(), png.size());
  ASSERT_NE(seen, nullptr) << png.size() << " bytes of PNG";
  EXPECT_EQ(PixelsOf(seen), std::vector<COLORREF>(out, out + 6));
  DeleteObject(seen);

  const COLORREF in[] = {RGB(1, 2, 3), RGB(40, 50, 60), RGB(200, 100, 0), RGB(0, 0, 0), RGB(9, 9, 9), RGB(7, 8, 9)};
  HBITMAP given = Picture(in);
  HGLOBAL dib = PackedDibFromBitmap(given);
  DeleteObject(given);
  const std::string packed(static_cast<const char*>(GlobalLock(dib)), GlobalSize(dib));
  GlobalUnlock(dib);
  GlobalFree(dib);
  for (const char* type : {"image/png", "image/bmp"}) {
    SCOPED_TRACE(type);
    const std::string file = std::string(type) == "image/png" ? PngOfPackedDib(packed) : BmpOfPackedDib(packed);
    ASSERT_TRUE(XclipIn(x.Display(), file, type));
    WaitUntilXclipServes(x.Display(), type, file);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(h));
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<COLORREF>(in, in + 6));
    CloseClipboard();
  }

  // A PNG whose header states a picture beyond the bounds is no picture here, and is never decoded.
  const std::uint64_t decodes = gdi::PngDecodesStarted();
  const std::string huge = stated_png::PngStating(100000, 100000);
  ASSERT_TRUE(XclipIn(x.Display(), huge, "image/png"));
  WaitUntilXclipServes(x.Display(), "image/png", huge);
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  CloseClipboard();
  EXPECT_EQ(gdi::PngDecodesStarted(), decodes);
  DestroyWindow(h);
  PlatformPumpMessages();
}

}  // namespace
