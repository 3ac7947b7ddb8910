// Window tree, longs, subclassing, text, geometry, hit-testing, regions and layered windows.
#include <string>

#include "UserFixture.h"

namespace {

std::vector<std::string>* g_trace = nullptr;
WNDPROC g_prevA = nullptr, g_prevB = nullptr;

LRESULT CALLBACK HookA(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) g_trace->push_back("A");
  return CallWindowProcA(g_prevA, h, m, w, l);
}

LRESULT CALLBACK HookB(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) g_trace->push_back("B");
  return CallWindowProcA(g_prevB, h, m, w, l);
}

TEST_F(UserTest, SubclassChainsRunNewestFirstAndUnwind) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  std::vector<std::string> trace;
  g_trace = &trace;
  handler = [&](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_APP) return 0;
    trace.push_back("class");
    *handled = true;
    return 42;
  };
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  g_prevA =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookA)));
  g_prevB =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookB)));
  EXPECT_EQ(g_prevA, original);
  EXPECT_EQ(g_prevB, &HookA);
  EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 42);
  EXPECT_EQ(trace, (std::vector<std::string>{"B", "A", "class"}));
  // Unsubclassing in reverse order gives back the original procedure.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_prevB));
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_prevA));
  trace.clear();
  SendMessageA(hwnd, WM_APP, 0, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"class"}));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), original);
  g_trace = nullptr;
}

TEST_F(UserTest, WindowLongsStylesAndText) {
  HWND parent = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent, 77);
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetDlgItem(parent, 77), child);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 77);
  SetWindowLongPtrA(child, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 1234);
  LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  SetWindowLongPtrA(child, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(GetWindowLongPtrA(child, GWL_EXSTYLE), WS_EX_CLIENTEDGE);
  EXPECT_TRUE(SetWindowTextA(parent, "Hello"));
  char buf[4];
  EXPECT_EQ(GetWindowTextA(parent, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Hel");
  EXPECT_EQ(GetWindowTextLengthA(parent), 5);
  EXPECT_EQ(FindWindowA("UserTestWindow", "Hello"), parent);
  EXPECT_EQ(FindWindowA(nullptr, "Nobody"), nullptr);
  EXPECT_EQ(RegisterWindowMessageA("orv-test"), RegisterWindowMessageA("orv-test"));
  EXPECT_GE(RegisterWindowMessageA("orv-test"), 0xC000u);
}

TEST_F(UserTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND parent = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD, 0, 0, 10, 10, parent, 1);
  HWND grandchild = Make(WS_CHILD, 0, 0, 5, 5, child, 2);
  ClearLog();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<UINT, HWND>> seq;
  for (const Recorded& r : log)
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) seq.emplace_back(r.msg, r.hwnd);
  std::vector<std::pair<UINT, HWND>> expected{{WM_DESTROY, parent},     {WM_DESTROY, child},
                                              {WM_DESTROY, grandchild}, {WM_NCDESTROY, grandchild},
                                              {WM_NCDESTROY, child},    {WM_NCDESTROY, parent}};
  EXPECT_EQ(seq, expected);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(UserTest, ZOrderRelationsAndReparenting) {
  HWND parent = Make(WS_POPUP, 0, 0, 100, 100);
  HWND first = Make(WS_CHILD, 0, 0, 10, 10, parent, 1);
  HWND second = Make(WS_CHILD, 0, 0, 10, 10, parent, 2);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first);  // creation order is the tab order
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), second);
  HWND other = Make(WS_POPUP, 0, 0, 50, 50);
  EXPECT_EQ(SetParent(first, other), parent);
  EXPECT_EQ(GetParent(first), other);
  EXPECT_TRUE(IsChild(other, first));
  EXPECT_FALSE(IsChild(parent, first));
  // Topmost windows stay above ordinary ones, whichever comes later.
  HWND pinned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, "UserTestWindow", WS_EX_TOPMOST);
  HWND later = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), pinned);
  SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), pinned);
  SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), later);
}

TEST_F(UserTest, RectanglesAndPointMapping) {
  HWND top = Make(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 100, 50, 300, 200);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, top, 1);
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 400);
  int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(cr.right, 300 - 2 * frame);
  EXPECT_EQ(cr.bottom, 200 - 2 * frame - caption);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 100 + frame + 10);
  EXPECT_EQ(p.y, 50 + frame + caption + 20);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  POINT q{1, 2};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 11);
  EXPECT_EQ(q.y, 22);
  RECT adj{0, 0, 100, 100};
  AdjustWindowRectEx(&adj, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  EXPECT_EQ(adj.right - adj.left, 100 + 2 * frame);
  EXPECT_EQ(adj.top, -(frame + caption));
}

TEST_F(UserTest, DefaultHitTestGivesEveryFrameCode) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  const int f = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {150, 150, HTCLIENT},
      {100 + f + 100, 100 + f + 5, HTCAPTION},
      {100, 200, HTLEFT},
      {399, 200, HTRIGHT},
      {250, 100, HTTOP},
      {250, 299, HTBOTTOM},
      {100, 100, HTTOPLEFT},
      {399, 100, HTTOPRIGHT},
      {100, 299, HTBOTTOMLEFT},
      {399, 299, HTBOTTOMRIGHT},
      {100 + f + 2, 100 + f + 5, HTSYSMENU},
      {400 - f - 3, 100 + f + 5, HTCLOSE},
      {50, 50, HTNOWHERE},
  };
  (void)cap;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit);
  }
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), hwnd);
}

TEST_F(UserTest, TransparentHitAndWindowRegionPassThrough) {
  HWND below = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND above = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), above);
  // A round window: its corners belong to what is below.
  SetWindowRgn(above, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{2, 2}), below);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), above);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(above, copy), ERROR);
  EXPECT_TRUE(PtInRegion(copy, 50, 50));
  DeleteObject(copy);
  handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (h != above || m != WM_NCHITTEST) return 0;
    *handled = true;
    return HTTRANSPARENT;
  };
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), below);
}

TEST_F(UserTest, LayeredColourKeyIsClickThroughAndTransparentInImages) {
  const COLORREF key = RGB(255, 0, 255);
  HWND below = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND layered = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, "UserTestWindow", WS_EX_LAYERED);
  handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (h != layered || m != WM_PAINT) return 0;
    *handled = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT left{0, 0, 50, 100}, right{50, 0, 100, 100};
    HBRUSH k = CreateSolidBrush(key), solid = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &left, k);
    FillRect(dc, &right, solid);
    DeleteObject(k);
    DeleteObject(solid);
    EndPaint(h, &ps);
    return 0;
  };
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, key, 255, LWA_COLORKEY));
  COLORREF gotKey;
  BYTE alpha;
  DWORD flags;
  ASSERT_TRUE(GetLayeredWindowAttributes(layered, &gotKey, &alpha, &flags));
  EXPECT_EQ(gotKey, key);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
  PlatformPumpMessages();
  EXPECT_EQ(WindowFromPoint(POINT{20, 50}), below);
  EXPECT_EQ(WindowFromPoint(POINT{70, 50}), layered);
  std::string png = std::string(ORV_BIN_DIR) + "/../test-artifacts/layered.png";
  ASSERT_TRUE(PlatformSaveWindowPng(layered, png.c_str()));
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(img));
  int stride = cairo_image_surface_get_stride(img) / 4;
  EXPECT_EQ(data[50 * stride + 20] >> 24, 0u);
  EXPECT_EQ(data[50 * stride + 70], 0xFF008000u);
  cairo_surface_destroy(img);
  // Without the layered style the attributes are refused.
  EXPECT_FALSE(SetLayeredWindowAttributes(below, key, 0, LWA_COLORKEY));
}

// Programs bind the layered-window call by name so that they start where it is missing.
TEST_F(UserTest, LayeredWindowCallIsBoundByNameFromTheUserLibrary) {
  using SetLayered = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
  auto bound = reinterpret_cast<SetLayered>(
      GetProcAddress(GetModuleHandleA("USER32.DLL"), "SetLayeredWindowAttributes"));
  ASSERT_NE(bound, nullptr);
  HWND layered = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, "UserTestWindow", WS_EX_LAYERED);
  ASSERT_TRUE(bound(layered, 0, 128, LWA_ALPHA));
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 128);
}

TEST_F(UserTest, BitmapsCompatibleWithTheScreenAreColourBitmaps) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

}  // namespace
