// A top-level window with a child, painted through the window manager. With --headless it runs
// on SDL's offscreen driver, paints once and with --png saves the window as an image.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/display/Display.h"

namespace {

constexpr COLORREF kBackground = RGB(230, 230, 220);
constexpr COLORREF kChild = RGB(0x20, 0x60, 0xC0);

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH brush = CreateSolidBrush(kChild);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string png;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0)
      headless = true;
    else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
      png = argv[++i];
  }
  if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);

  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hbrBackground = CreateSolidBrush(kBackground);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "WindemoFrame";
  RegisterClassA(&wc);
  wc.lpfnWndProc = PanelProc;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = "WindemoPanel";
  RegisterClassA(&wc);

  HWND frame = CreateWindowExA(0, "WindemoFrame", "windemo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 120, 120,
                               400, 300, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "WindemoPanel", "", WS_CHILD | WS_VISIBLE, 40, 40, 200, 120, frame, nullptr, nullptr,
                  nullptr);
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);

  if (headless) {
    PlatformPumpMessages();
    int rc = 0;
    if (!png.empty() && !PlatformSaveWindowPng(frame, png.c_str())) rc = 1;
    DestroyWindow(frame);
    return rc;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
