// Standard cursors and carets. Cursors are tokens the display maps to its own shapes.
#include <algorithm>

#include "platform/user/DisplayDriver.h"
#include "platform/user/Input.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WindowSurface.h"

using namespace user;

namespace {

const int kStandardIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                            32644, 32645, 32646, 32648, 32649, 32650, 32651};
constexpr int kStandardCount = sizeof(kStandardIds) / sizeof(kStandardIds[0]);
char g_cursorTokens[kStandardCount];
int g_showCount = 0;

struct Caret {
  HWND owner = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hide = 1;
  UINT blinkMs = 530;
} g_caret;

// The caret is drawn when the display presents; a change re-presents its window.
void CaretChanged(HWND owner) {
  if (owner == nullptr) return;
  HWND top = GetAncestor(owner, GA_ROOT);
  if (top != nullptr) user::TellDisplaySurfaceDirty(top);
}

}  // namespace

bool PlatformCaretShown(HWND* owner, RECT* rect) {
  Lock lock(Mutex());
  if (g_caret.owner == nullptr || g_caret.hide > 0 || FindLocked(g_caret.owner) == nullptr) return false;
  if (owner != nullptr) *owner = g_caret.owner;
  if (rect != nullptr)
    *rect = RECT{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height};
  return true;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  for (int i = 0; i < kStandardCount; ++i)
    if (kStandardIds[i] == id) return reinterpret_cast<HCURSOR>(&g_cursorTokens[i]);
  return nullptr;
}

int PlatformStandardCursorId(HCURSOR cursor) {
  auto* p = reinterpret_cast<char*>(cursor);
  if (p < g_cursorTokens || p >= g_cursorTokens + kStandardCount) return 0;
  return kStandardIds[p - g_cursorTokens];
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    Lock lock(Mutex());
    old = S().input.cursorShape;
    S().input.cursorShape = cursor;
  }
  return old;
}

HCURSOR GetCursor() {
  Lock lock(Mutex());
  return S().input.cursorShape;
}

int ShowCursor(BOOL show) {
  Lock lock(Mutex());
  return show ? ++g_showCount : --g_showCount;
}

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  Lock lock(Mutex());
  if (FindLocked(hwnd) == nullptr) return FALSE;
  g_caret = Caret{hwnd, width > 0 ? width : 1, height > 0 ? height : 16, {0, 0}, 1, g_caret.blinkMs};
  (void)bitmap;
  return TRUE;
}

BOOL DestroyCaret() {
  HWND owner;
  {
    Lock lock(Mutex());
    if (g_caret.owner == nullptr) return FALSE;
    owner = g_caret.owner;
    g_caret.owner = nullptr;
    g_caret.hide = 1;
  }
  CaretChanged(owner);
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  HWND owner;
  {
    Lock lock(Mutex());
    if (g_caret.owner == nullptr || (hwnd != nullptr && hwnd != g_caret.owner)) return FALSE;
    if (g_caret.hide > 0) --g_caret.hide;
    owner = g_caret.owner;
  }
  CaretChanged(owner);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  HWND owner;
  {
    Lock lock(Mutex());
    if (g_caret.owner == nullptr || (hwnd != nullptr && hwnd != g_caret.owner)) return FALSE;
    ++g_caret.hide;
    owner = g_caret.owner;
  }
  CaretChanged(owner);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  HWND owner;
  {
    Lock lock(Mutex());
    if (g_caret.owner == nullptr) return FALSE;
    g_caret.pos = POINT{x, y};
    owner = g_caret.owner;
  }
  CaretChanged(owner);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  Lock lock(Mutex());
  if (point == nullptr) return FALSE;
  *point = g_caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() {
  Lock lock(Mutex());
  return g_caret.blinkMs;
}

BOOL SetCaretBlinkTime(UINT ms) {
  Lock lock(Mutex());
  g_caret.blinkMs = ms;
  return TRUE;
}
