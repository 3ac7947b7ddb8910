// The message box window: caption, text and a row of buttons, run modally over its owner.
#include "platform/user/MessageBox.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Trace.h"
#include "platform/base/WorkerThread.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/Modal.h"
#include "platform/user/Paint.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WorkerBoxCheck.h"

namespace {

std::mutex g_handlerLock;
PlatformMessageBoxHandler g_handler;
PlatformWorkerBoxCheck g_workerCheck;

const char kBoxClass[] = "#MessageBox";

struct Box {
  std::string text;
  std::vector<int> buttons;
  MessageBoxLayout layout;
  int defaultIndex = 0;
  int result = 0;
  bool done = false;
};

std::vector<int> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

const char* ButtonLabel(int id) {
  switch (id) {
    case IDOK:
      return "确定";
    case IDCANCEL:
      return "取消";
    case IDABORT:
      return "中止";
    case IDRETRY:
      return "重试";
    case IDIGNORE:
      return "忽略";
    case IDYES:
      return "是";
    case IDNO:
      return "否";
    default:
      return "";
  }
}

// Escape and the close box give the cancelling answer, where the box has one.
int CancelAnswer(const Box& b) {
  for (int id : b.buttons)
    if (id == IDCANCEL) return IDCANCEL;
  if (b.buttons.size() == 1) return b.buttons[0];
  return 0;
}

RECT ButtonRect(const Box& b, size_t i) {
  return i < b.layout.buttons.size() ? b.layout.buttons[i] : RECT{};
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (box == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  auto finish = [&](int r) {
    if (r == 0) return;
    box->result = r;
    box->done = true;
  };
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
      HGDIOBJ oldFont = SelectObject(dc, MessageBoxFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT textArea = box->layout.text;
      DrawTextA(dc, box->text.c_str(), -1, &textArea, kMessageBoxTextFormat);
      for (size_t i = 0; i < box->buttons.size(); ++i) {
        RECT r = ButtonRect(*box, i);
        FillRect(dc, &r, shadow);
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &inner, face);
        DrawTextA(dc, ButtonLabel(box->buttons[i]), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      SelectObject(dc, oldFont);
      DeleteObject(face);
      DeleteObject(shadow);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (size_t i = 0; i < box->buttons.size(); ++i) {
        RECT r = ButtonRect(*box, i);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) finish(box->buttons[i]);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE)
        finish(box->buttons[static_cast<size_t>(box->defaultIndex)]);
      if (wParam == VK_ESCAPE) finish(CancelAnswer(*box));
      return 0;
    case WM_CLOSE:
      finish(CancelAnswer(*box));
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void RegisterBoxClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BoxProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kBoxClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
  });
}

}  // namespace

void PlatformSetMessageBoxHandler(PlatformMessageBoxHandler handler) {
  std::lock_guard<std::mutex> g(g_handlerLock);
  g_handler = std::move(handler);
}

void PlatformSetWorkerBoxCheck(PlatformWorkerBoxCheck check) {
  std::lock_guard<std::mutex> g(g_handlerLock);
  g_workerCheck = std::move(check);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  PlatformMessageBoxHandler handler;
  PlatformWorkerBoxCheck workerCheck;
  {
    std::lock_guard<std::mutex> g(g_handlerLock);
    handler = g_handler;
    workerCheck = g_workerCheck;
  }
  if (PlatformIsWorkerThread()) {
    ORV_TRACE_ERROR("message box", "asked for on a worker thread: %s", caption ? caption : "");
    if (workerCheck) workerCheck(text ? text : "", caption ? caption : "");
  }
  if (handler) return handler(owner, text ? text : "", caption ? caption : "", type);

  RegisterBoxClass();
  Box box;
  box.text = text ? text : "";
  box.buttons = ButtonsFor(type);
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  box.defaultIndex = def < static_cast<int>(box.buttons.size()) ? def : 0;
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  box.layout =
      LayOutMessageBox(box.text.c_str(), caption ? caption : "错误", static_cast<int>(box.buttons.size()), work);
  RECT frame{0, 0, box.layout.client.cx, box.layout.client.cy};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  RECT at{0, 0, width, height};
  if (top != nullptr) {
    RECT o;
    GetWindowRect(top, &o);
    at = RECT{(o.left + o.right - width) / 2, (o.top + o.bottom - height) / 2, 0, 0};
  } else {
    at =
        RECT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0};
  }
  HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kBoxClass, caption ? caption : "错误",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, at.left, at.top, width, height, top,
                              nullptr, nullptr, nullptr);
  if (hwnd == nullptr) return 0;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
  PlatformSetModal(hwnd, TRUE);
  bool ownerWasEnabled = top != nullptr && IsWindowEnabled(top);
  if (ownerWasEnabled) EnableWindow(top, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);
  MSG m;
  while (!box.done && IsWindow(hwnd)) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));  // leave the quit for the outer loop
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  PlatformSetModal(hwnd, FALSE);
  if (ownerWasEnabled) EnableWindow(top, TRUE);
  if (IsWindow(hwnd)) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  if (top != nullptr && IsWindow(top)) SetActiveWindow(top);
  return box.result;
}
