/*
 * A rich-edit control for advertisement text that appends coloured, sized runs, keeps a bounded
 * copy of text ranges, and on a right click builds a menu from those ranges and the current
 * selection. A chosen menu item is turned into a command by AdTextCommandOf and sent as a private
 * notification to the owner window or the main window, as the command says.
 */
#include "production/windows/CAdTextEdit.h"

#include <algorithm>
#include <span>

#include "common/PrivateNotify.h"
#include "shell/app/Globals.h"
#include "shell/app/Notify.h"

BEGIN_MESSAGE_MAP(CAdTextEdit, CRichEdit20Ctrl)
  ON_WM_RBUTTONDOWN()
  ON_COMMAND_RANGE(kMenuSetTime, kMenuInsertKey, OnMenuCommand)
END_MESSAGE_MAP()

CAdTextEdit::CAdTextEdit() = default;

void CAdTextEdit::ClearText() {
  SetSel(0, -1);
  ReplaceSel("");
}

void CAdTextEdit::AppendRun(const char* text, COLORREF colour, int heightTwips) {
  // The caret goes to the end before the format is set, so the inserted run takes the colour and
  // height; the height is in twips, 240 being 12 points.
  const LONG end = GetTextLength();
  SetSel(end, end);
  CHARFORMAT format{};
  format.dwMask = CFM_COLOR | CFM_SIZE;
  format.crTextColor = colour;
  format.yHeight = heightTwips;
  SetWordCharFormat(format);
  ReplaceSel(text);
}

void CAdTextEdit::SetRanges(const AdTextRange* from, int count) {
  // A negative count copies nothing and a count above kMaxAdTextRanges is cut to it, so the fixed
  // array is not written past its size.
  rangeCount = std::clamp(count, 0, kMaxAdTextRanges);
  std::copy(from, from + rangeCount, ranges);
}

CString CAdTextEdit::Text() const {
  CString text;
  GetWindowText(text);
  return text;
}

void CAdTextEdit::OnRButtonDown(UINT flags, CPoint point) {
  SetFocus();
  // No menu for text of one character or none. GetSel may give the ends in either order, so they
  // are sorted; an empty selection passes an empty string.
  if (Text().GetLength() > 1) {
    LONG first = 0, end = 0;
    GetSel(first, end);
    selFirst = static_cast<int>(std::min(first, end));
    selEnd = static_cast<int>(std::max(first, end));
    const std::string selected = selFirst == selEnd ? std::string() : std::string(GetSelText());
    const AdTextMenu menu =
        BuildAdTextMenu(menuMode, std::span<const AdTextRange>(ranges, static_cast<std::size_t>(rangeCount)), selFirst,
                        selEnd, selected);
    // A menu that matched no range leaves the previous currentRange in place.
    if (menu.currentRange >= 0) currentRange = menu.currentRange;
    if (!menu.items.empty()) ShowMenu(menu);
  }
  CRichEdit20Ctrl::OnRButtonDown(flags, point);
}

void CAdTextEdit::ShowMenu(const AdTextMenu& menu) {
  HMENU popup = CreatePopupMenu();
  if (popup == nullptr) return;
  for (const AdTextMenuItem& item : menu.items) AppendMenuA(popup, MF_STRING, item.id, item.text);
  POINT at{};
  GetCursorPos(&at);
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(popup);
}

void CAdTextEdit::OnMenuCommand(UINT id) {
  AdTextCommand command;
  if (!AdTextCommandOf(id, &command)) return;
  // Ids that AdTextCommandOf does not know are ignored, and a missing target window drops the
  // command.
  HWND target = command.toOwner ? ownerWnd : g_hMainWnd;
  if (target != nullptr) SendPrivateNotify(target, command.code, command.detail);
}
