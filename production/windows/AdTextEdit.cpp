/*
 * Implements the advertisement text control. The owner fills it through ClearText, AppendRun and
 * SetRanges; a right click builds a menu from the stored ranges and the selection, and
 * OnMenuCommand turns the chosen item into a private notification to the owner or the main window.
 * CreateEx sets the tagging mode before making the window, and ChooseCharFormat runs the font
 * dialog against the selection or the word at the caret.
 */
#include "production/windows/AdTextEdit.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "common/PrivateNotify.h"
#include "platform/afx/CommonFontDialog.h"
#include "program/Globals.h"
#include "program/Notify.h"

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
  const LONG end = GetTextLength();
  // The caret goes to the end so that the format set next and the inserted text apply after the
  // existing text.
  SetSel(end, end);
  CHARFORMAT format{};
  format.dwMask = CFM_COLOR | CFM_SIZE;
  format.crTextColor = colour;
  format.yHeight = heightTwips;
  SetWordCharFormat(format);
  ReplaceSel(text);
}

void CAdTextEdit::SetRanges(const AdTextRange* from, int count) {
  // Counts are clamped into 0..kMaxAdTextRanges: -3 copies nothing, and a count above the limit
  // copies only the first kMaxAdTextRanges ranges.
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
  // A text of one character or none gets no menu, but the base handler still runs.
  if (Text().GetLength() > 1) {
    LONG first = 0, end = 0;
    GetSel(first, end);
    selFirst = static_cast<int>(std::min(first, end));
    selEnd = static_cast<int>(std::max(first, end));
    // GetSelText is called only for a real selection; a bare caret passes an empty string.
    const std::string selected = selFirst == selEnd ? std::string() : std::string(GetSelText());
    const AdTextMenu menu =
        BuildAdTextMenu(menuMode, std::span<const AdTextRange>(ranges, static_cast<std::size_t>(rangeCount)), selFirst,
                        selEnd, selected);
    // currentRange keeps its earlier value when the menu finds no segment.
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
  // Without TPM_RETURNCMD, the chosen item comes back to this window as WM_COMMAND and reaches
  // OnMenuCommand through the message map range.
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(popup);
}

void CAdTextEdit::OnMenuCommand(UINT id) {
  AdTextCommand command;
  if (!AdTextCommandOf(id, &command)) return;
  // Commands flagged for the owner go to ownerWnd and the rest go to the main window; a null
  // target drops the command.
  HWND target = command.toOwner ? ownerWnd : g_hMainWnd;
  if (target != nullptr) SendPrivateNotify(target, command.code, command.detail);
}

namespace {

constexpr COLORREF kEraseColour = 0x800000;
constexpr int kTwipsPerPixel = 15;  // 1440 twips an inch, 96 pixels an inch
constexpr int kTwipsPerTenthPoint = 2;

bool IsWordByte(char c) {
  // Only space, tab, CR and LF end a word, so punctuation and every byte of a multibyte character
  // count as word bytes.
  return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

}  // namespace

BOOL CAdTextEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, RICHEDIT_CLASSA, nullptr, style, rect, parent, id, nullptr);
}

BOOL CAdTextEdit::CreateEx(DWORD exStyle, LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                           LPVOID) {
  menuMode = kTaggingMenu;
  // The layer registers both rich-edit classes itself: there is no library to load for them.
  if (!PlatformInitRichEdit()) return FALSE;
  // The class and window name arguments are ignored: RICHEDIT_CLASSA and an empty title are always
  // used, and WS_CHILD is always added.
  return CWnd::CreateEx(exStyle, RICHEDIT_CLASSA, "", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent != nullptr ? parent->GetSafeHwnd() : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void CAdTextEdit::ChooseCharFormat() {
  LONG first = 0, end = 0;
  GetSel(first, end);
  CHARFORMAT format{};
  format.cbSize = sizeof format;
  SendMessage(EM_GETCHARFORMAT, first == end ? SCF_DEFAULT : SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  LOGFONT font{};
  // Twips divided by 15 give pixels at 96 dots per inch, and the negative sign asks for the
  // character height. For example, 200 twips (10 pt) becomes -13.
  font.lfHeight = -(format.yHeight / kTwipsPerPixel);
  font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (format.dwEffects & CFE_ITALIC) != 0;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) != 0;
  font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) != 0;
  font.lfCharSet = format.bCharSet;
  font.lfPitchAndFamily = format.bPitchAndFamily;
  std::memcpy(font.lfFaceName, format.szFaceName, sizeof font.lfFaceName);
  CHOOSEFONT choice;
  choice.hwndOwner = m_hWnd;
  choice.lpLogFont = &font;
  choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choice.rgbColors = format.crTextColor;
  if (!ChooseFont(&choice)) return;

  CHARFORMAT chosen{};
  chosen.cbSize = sizeof chosen;
  chosen.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
  chosen.dwEffects = (font.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0) |
                     (font.lfUnderline ? CFE_UNDERLINE : 0) | (font.lfStrikeOut ? CFE_STRIKEOUT : 0);
  // iPointSize is in tenths of a point and twips are twentieths, so 100 (10 pt) becomes 200 twips.
  chosen.yHeight = choice.iPointSize * kTwipsPerTenthPoint;
  chosen.crTextColor = choice.rgbColors;
  chosen.bCharSet = font.lfCharSet;
  chosen.bPitchAndFamily = font.lfPitchAndFamily;
  std::memcpy(chosen.szFaceName, font.lfFaceName, sizeof chosen.szFaceName);
  if (first != end) {
    SetSelectionCharFormat(chosen);
    return;
  }
  // The word at the caret: the bytes up to the blanks on either side.
  const std::string text(Text().GetString());
  // The caret position is clamped into the text and used as a byte index of the window text.
  std::size_t a = std::min<std::size_t>(static_cast<std::size_t>(std::max<LONG>(first, 0)), text.size());
  std::size_t b = a;
  while (a > 0 && IsWordByte(text[a - 1])) --a;
  while (b < text.size() && IsWordByte(text[b])) ++b;
  // A caret between blanks, or in an empty text, leaves the format unchanged.
  if (a == b) return;
  SetSel(static_cast<LONG>(a), static_cast<LONG>(b));
  SetSelectionCharFormat(chosen);
  // The user's caret or selection is restored after the word has been formatted.
  SetSel(first, end);
}

BOOL CAdTextEdit::OnEraseBkgnd(CDC* dc) {
  CRect window;
  GetWindowRect(&window);
  // Moving the window rectangle to 0,0 gives the whole window in the context's coordinates for the
  // fill.
  window.OffsetRect(-window.left, -window.top);
  dc->FillSolidRect(&window, kEraseColour);
  // The default erase of this very message: the handler is also called outside any message.
  return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0));
}
