#include "platform/user/MessageBoxLayout.h"

#include <algorithm>

#include "platform/user/GdiImports.h"
#include "platform/user/SysParams.h"
#include "platform/user/Window.h"

namespace {

constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 8;
constexpr int kMargin = 12;  // around the text and under the buttons
constexpr int kTextToButtons = 16;
// A box is never narrower than this, so that a short answer still reads as a box.
constexpr int kLeastTextWidth = 120;

SIZE MeasureText(HDC dc, const char* text, int width, UINT format) {
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

HFONT MessageBoxFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, int buttonCount,
                                  const RECT& workArea) {
  const int workW = std::max<int>(workArea.right - workArea.left, 2 * kMargin + kLeastTextWidth);
  const int workH = workArea.bottom - workArea.top;
  const int buttons = std::max(buttonCount, 1);
  const int rowW = buttons * kButtonW + (buttons - 1) * kButtonGap;
  const int widest = std::max(workW / 2 - 2 * kMargin, std::max(rowW, kLeastTextWidth));

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MessageBoxFont());
  SIZE t = MeasureText(dc, text ? text : "", widest, kMessageBoxTextFormat);
  // The caption's text, its inset and the close button share the caption bar.
  SIZE cap = MeasureText(dc, caption ? caption : "", workW, DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);

  const int textW = std::min(widest, static_cast<int>(t.cx));
  const int capW = std::min<int>(cap.cx + 8 + GetSystemMetrics(SM_CXSIZE) + 4, workW);
  MessageBoxLayout l;
  l.client.cx = std::max({textW, rowW, kLeastTextWidth}) + 2 * kMargin;
  l.client.cx = std::max<LONG>(l.client.cx, capW);
  // What a work area cannot hold is cut at its bottom; the buttons stay.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  const int frameH = frame.bottom - frame.top;
  const int textH =
      std::min<int>(t.cy, std::max(0, workH - frameH - kTextToButtons - kButtonH - 2 * kMargin));
  l.client.cy = kMargin + textH + kTextToButtons + kButtonH + kMargin;
  l.text = RECT{kMargin, kMargin, kMargin + textW, kMargin + textH};
  const int top = l.client.cy - kMargin - kButtonH;
  int x = (l.client.cx - rowW) / 2;
  for (int i = 0; i < buttons; ++i, x += kButtonW + kButtonGap)
    l.buttons.push_back(RECT{x, top, x + kButtonW, top + kButtonH});
  return l;
}
