// The gallery picture of the skinned windows, saved as skin-window.png: the program's main-window
// look (notify mode, key-coloured edge) beside an effects-library dialog with its tiled background
// and the owner-drawn system menu open over it.
#include <algorithm>

#include "DialogTestSupport.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"

namespace {

using namespace dialogtest;

constexpr UINT_PTR kCaptureTimer = 77;

// Copies what a window shows (frame included) into dc at (x, y).
void CopyWindow(HWND h, HDC dc, int x, int y) {
  RECT r;
  GetWindowRect(h, &r);
  HDC source = GetWindowDC(h);
  BitBlt(dc, x, y, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
  ReleaseDC(h, source);
}

// While the menu is open, a timer composes the dialog and the menu into one bitmap and closes
// the menu again.
class GalleryDialog : public FrameDialog {
 public:
  GalleryDialog() : FrameDialog(IDD_FULL, true) {}
  HBITMAP picture = nullptr;
  SIZE size{0, 0};

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER && wParam == kCaptureTimer) {
      KillTimer(kCaptureTimer);
      Compose();
      TestInputKey(VK_ESCAPE, true);
      TestInputKey(VK_ESCAPE, false);
      return 0;
    }
    return FrameDialog::WindowProc(msg, wParam, lParam);
  }

 private:
  void Compose() {
    RECT dialog, menu{}, all;
    GetWindowRect(&dialog);
    HWND popup = FindWindowA(MENU_POPUP_CLASS, nullptr);
    if (popup != nullptr) ::GetWindowRect(popup, &menu);
    UnionRect(&all, &dialog, popup != nullptr ? &menu : &dialog);
    InflateRect(&all, 8, 8);
    size = SIZE{all.right - all.left, all.bottom - all.top};
    HDC screen = ::GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    picture = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ old = SelectObject(mem, picture);
    RECT whole{0, 0, size.cx, size.cy};
    FillRect(mem, &whole, GetSysColorBrush(COLOR_WINDOW));
    CopyWindow(m_hWnd, mem, dialog.left - all.left, dialog.top - all.top);
    if (popup != nullptr) CopyWindow(popup, mem, menu.left - all.left, menu.top - all.top);
    SelectObject(mem, old);
    DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
  }
};

// What a window shows, as a bitmap of its size.
HBITMAP Snapshot(HWND h, SIZE* size) {
  RECT r;
  GetWindowRect(h, &r);
  *size = SIZE{r.right - r.left, r.bottom - r.top};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size->cx, size->cy);
  HGDIOBJ old = SelectObject(mem, bitmap);
  CopyWindow(h, mem, 0, 0);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Both pictures side by side on the window colour.
HBITMAP SideBySide(HBITMAP left, SIZE leftSize, HBITMAP right, SIZE rightSize, SIZE* size) {
  constexpr int kGap = 12;
  *size = SIZE{leftSize.cx + rightSize.cx + 3 * kGap, std::max(leftSize.cy, rightSize.cy) + 2 * kGap};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen), part = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size->cx, size->cy);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT whole{0, 0, size->cx, size->cy};
  FillRect(mem, &whole, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldPart = SelectObject(part, left);
  BitBlt(mem, kGap, kGap, leftSize.cx, leftSize.cy, part, 0, 0, SRCCOPY);
  SelectObject(part, right);
  BitBlt(mem, 2 * kGap + leftSize.cx, kGap, rightSize.cx, rightSize.cy, part, 0, 0, SRCCOPY);
  SelectObject(part, oldPart);
  SelectObject(mem, old);
  DeleteDC(part);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST_F(DialogTest, GallerySavesTheSkinnedWindowWithItsMenuOpen) {
  // The program's look: caption style 9, its key-coloured edge in notify mode.
  g_crSkinColor = 0xAC6A10;
  FrameDialog& main = OpenFramed(IDD_PLAIN, true, 40, 40, 360, 240);
  main.LoadBackground(IDB_TILE);
  main.SetWindowText("主窗口外观");
  UpdateWindow(main.m_hWnd);
  skintest::Pump();
  SIZE mainSize;
  HBITMAP mainPicture = Snapshot(main.m_hWnd, &mainSize);
  main.DestroyWindow();

  UseProfileOf(SkinHost::Telqua);
  ResetSkinSettings();
  g_crSkinColor = 0xB07820;
  GalleryDialog gallery;
  ASSERT_TRUE(gallery.Create(IDD_FULL, nullptr));
  gallery.LoadBackground(IDB_TILE);
  ::SetWindowPos(gallery.m_hWnd, nullptr, 40, 40, 420, 300, SWP_NOZORDER);
  gallery.SetWindowText("皮肤窗口与菜单");
  gallery.ShowWindow(SW_SHOW);
  skintest::Pump();
  gallery.SetTimer(kCaptureTimer, 30);
  RECT r;
  gallery.GetWindowRect(&r);
  TestInputMouseMove(r.left + 120, r.top + 20);
  TestInputMouseButton(r.left + 120, r.top + 20, 1, true, 30000000);
  for (UINT vk : {VK_DOWN, VK_DOWN}) {
    TestInputKey(vk, true);
    TestInputKey(vk, false);
  }
  skintest::Pump();
  TestInputMouseButton(r.left + 120, r.top + 20, 1, false, 30000100);
  skintest::Pump();
  ASSERT_NE(gallery.picture, nullptr) << "the menu was not open";
  EXPECT_TRUE(gallery.notices.empty()) << "escape chose nothing";

  SIZE size;
  HBITMAP picture = SideBySide(mainPicture, mainSize, gallery.picture, gallery.size, &size);
  DeleteObject(mainPicture);
  DeleteObject(gallery.picture);
  UseProfileOf(SkinHost::Orvane);  // a plain dialog shows the picture
  TestDialog& host = Open(IDD_CLIENT, 0, 0, size.cx, size.cy);
  ASSERT_TRUE(host.SetBackgroundBitmap(picture));
  skintest::Pump();
  EXPECT_TRUE(PlatformSaveWindowPng(host.m_hWnd, skintest::ArtifactPath("skin-window.png").c_str()));
  gallery.DestroyWindow();
}

}  // namespace
