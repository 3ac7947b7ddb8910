/*
 * Shows a modal font dialog built from an in-memory template and writes the user's choice back
 * into the caller's CHOOSEFONTA. ChooseFontA checks the structure size and runs a FontDialogBox.
 * Its Run lays out the controls, with four more under CF_EFFECTS, and starts the dialog with the
 * box itself as the parameter. The dialog procedure stores that pointer at WM_INITDIALOG, then
 * OnInit fills the controls from the given LOGFONTA and colour. On OK, Accept checks the size and
 * turns points back into a pixel height. Both directions convert through ScreenDpi, so a height
 * read in and written back round-trips at one DPI.
 */
#include "platform/afx/CommonFontDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/DialogManager.h"
#include "platform/controls/ControlConstants.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace {

constexpr int kPointsPerInch = 72;
// Largest size in points that Accept takes; a larger entry beeps and keeps the dialog open.
constexpr int kMostPoints = 1638;

// The faces the layer maps to installed fonts.
const char* const kFaces[] = {"宋体", "楷体_GB2312", "System"};

// One line of the colour list: its shown name and the value written to rgbColors. A line's list
// index equals its table index.
struct NamedColour {
  const char* name;
  COLORREF colour;
};
const NamedColour kColours[] = {
    {"黑色", RGB(0, 0, 0)},       {"褐红", RGB(128, 0, 0)},     {"绿色", RGB(0, 128, 0)},
    {"橄榄色", RGB(128, 128, 0)}, {"深蓝", RGB(0, 0, 128)},     {"紫色", RGB(128, 0, 128)},
    {"深青", RGB(0, 128, 128)},   {"灰色", RGB(128, 128, 128)}, {"银色", RGB(192, 192, 192)},
    {"红色", RGB(255, 0, 0)},     {"亮绿", RGB(0, 255, 0)},     {"黄色", RGB(255, 255, 0)},
    {"蓝色", RGB(0, 0, 255)},     {"紫红", RGB(255, 0, 255)},   {"青色", RGB(0, 255, 255)},
    {"白色", RGB(255, 255, 255)},
};

// Vertical pixels per logical inch of the screen, or 96 when the device reports none. OnInit and
// Accept both convert with it.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

class FontDialogBox {
 public:
  // Keeps a pointer to the caller's structure, which must stay alive until Run returns.
  explicit FontDialogBox(CHOOSEFONTA* choice) : choice_(choice) {}

  BOOL Run() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 220;
    t.cy = 120;
    t.caption = "字体";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD check = child | WS_TABSTOP | BS_AUTOCHECKBOX;
    const bool effects = (choice_->Flags & CF_EFFECTS) != 0;
    t.items = {
        {"Static", "字体(&F):", -1, child | SS_LEFT, 0, 7, 9, 40, 10},
        {"ComboBox", "", IDC_FONTDLG_FACE, child | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50, 7, 100, 80},
        {"Static", "大小(&S):", -1, child | SS_LEFT, 0, 7, 27, 40, 10},
        {"Edit", "", IDC_FONTDLG_SIZE, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 25, 40, 12},
        {"Button", "粗体(&B)", IDC_FONTDLG_BOLD, check, 0, 7, 45, 60, 10},
        {"Button", "斜体(&I)", IDC_FONTDLG_ITALIC, check, 0, 75, 45, 60, 10},
    };
    // The effect boxes and the colour list exist only with CF_EFFECTS. OnInit and Accept test the
    // same flag before touching these ids, so all three places must agree.
    if (effects) {
      t.items.push_back({"Button", "下划线(&U)", IDC_FONTDLG_UNDERLINE, check, 0, 7, 60, 60, 10});
      t.items.push_back({"Button", "删除线(&K)", IDC_FONTDLG_STRIKEOUT, check, 0, 75, 60, 60, 10});
      t.items.push_back({"Static", "颜色(&C):", -1, child | SS_LEFT, 0, 7, 79, 40, 10});
      t.items.push_back({"ComboBox", "", IDC_FONTDLG_COLOUR, child | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50,
                         77, 100, 80});
    }
    t.items.push_back({"Button", "确定", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 163, 7, 50, 14});
    t.items.push_back({"Button", "取消", IDCANCEL, child | WS_TABSTOP, 0, 163, 25, 50, 14});
    // The box itself travels as the init parameter. Only IDOK from EndDialog counts as a choice; a
    // cancel or any other result gives FALSE.
    return DialogBoxIndirectParamA(nullptr, &t, choice_->hwndOwner, Proc, reinterpret_cast<LPARAM>(this)) == IDOK;
  }

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      reinterpret_cast<FontDialogBox*>(lParam)->OnInit(dlg);
      return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no pointer yet and return FALSE.
    auto* self = reinterpret_cast<FontDialogBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (self == nullptr || msg != WM_COMMAND) return FALSE;
    const UINT id = LOWORD(wParam);
    if (id == IDCANCEL) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    if (id == IDOK) {
      // A rejected size still returns TRUE, without ending the dialog, so it stays open for
      // another try.
      if (self->Accept(dlg)) EndDialog(dlg, IDOK);
      return TRUE;
    }
    return FALSE;
  }

  void OnInit(HWND dlg) {
    LOGFONTA start{};
    // The caller's font is read only when a pointer is given and CF_INITTOLOGFONTSTRUCT is set.
    // Otherwise start stays zeroed, which gives the first face, 9 points and no styles.
    const bool given = choice_->lpLogFont != nullptr && (choice_->Flags & CF_INITTOLOGFONTSTRUCT);
    if (given) start = *choice_->lpLogFont;
    HWND faces = GetDlgItem(dlg, IDC_FONTDLG_FACE);
    for (const char* face : kFaces) SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
    // A face the list lacks is offered too, so that OK keeps it.
    if (given && start.lfFaceName[0] != '\0' &&
        SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(start.lfFaceName)) < 0) {
      SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(start.lfFaceName));
    }
    // The search runs again after the add, so a face appended to the list is found. A miss, or no
    // given font, ends at index 0 through the max below.
    const LRESULT face = given ? SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(start.lfFaceName))
                               : 0;
    SendMessageA(faces, CB_SETCURSEL, static_cast<WPARAM>(std::max<LRESULT>(0, face)), 0);
    const LONG pixels = start.lfHeight < 0 ? -start.lfHeight : start.lfHeight;
    // Rounds to the nearest point: a height of -16 at 96 DPI gives (16*72+48)/96 = 12.
    const int points = pixels > 0 ? (pixels * kPointsPerInch + ScreenDpi() / 2) / ScreenDpi() : 9;
    SetDlgItemTextA(dlg, IDC_FONTDLG_SIZE, std::to_string(points).c_str());
    CheckDlgButton(dlg, IDC_FONTDLG_BOLD, start.lfWeight >= FW_BOLD ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_FONTDLG_ITALIC, start.lfItalic ? BST_CHECKED : BST_UNCHECKED);
    if (!(choice_->Flags & CF_EFFECTS)) return;
    CheckDlgButton(dlg, IDC_FONTDLG_UNDERLINE, start.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_FONTDLG_STRIKEOUT, start.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    HWND colours = GetDlgItem(dlg, IDC_FONTDLG_COLOUR);
    int chosen = -1;
    for (const NamedColour& c : kColours) {
      SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
      // The first table entry equal to rgbColors wins, so equal values pick the earliest line.
      if (c.colour == choice_->rgbColors && chosen < 0) chosen = static_cast<int>(&c - kColours);
    }
    // A colour of no name keeps its own line.
    if (chosen < 0) {
      // The extra line sits at index 16, past the table. Accept reads that index as leaving
      // rgbColors unchanged.
      chosen = static_cast<int>(std::size(kColours));
      SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("自定义"));
    }
    SendMessageA(colours, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  }

  // False, keeping the dialog open, when the size is not a number of points.
  bool Accept(HWND dlg) {
    char size[16] = {};
    GetDlgItemTextA(dlg, IDC_FONTDLG_SIZE, size, sizeof size);
    char* end = nullptr;
    const long points = std::strtol(size, &end, 10);
    // The whole field must be one number from 1 to kMostPoints. "12 " leaves end on the space and
    // fails, and so do 0 and an empty field.
    if (end == size || *end != '\0' || points < 1 || points > kMostPoints) {
      MessageBeep(0);
      return false;
    }
    LOGFONTA font{};
    // Starting from the caller's font keeps the fields this dialog never shows, such as the
    // character set.
    if (choice_->lpLogFont != nullptr) font = *choice_->lpLogFont;
    char face[LF_FACESIZE] = {};
    GetDlgItemTextA(dlg, IDC_FONTDLG_FACE, face, sizeof face);
    // Copies the whole zero-filled buffer, so the face name is terminated within LF_FACESIZE.
    std::memcpy(font.lfFaceName, face, sizeof face);
    // Inverse of OnInit: 12 points at 96 DPI gives (12*96+36)/72 = 16, stored as -16.
    font.lfHeight = -static_cast<LONG>((points * ScreenDpi() + kPointsPerInch / 2) / kPointsPerInch);
    font.lfWidth = 0;
    font.lfWeight = IsDlgButtonChecked(dlg, IDC_FONTDLG_BOLD) == BST_CHECKED ? FW_BOLD : FW_NORMAL;
    font.lfItalic = IsDlgButtonChecked(dlg, IDC_FONTDLG_ITALIC) == BST_CHECKED;
    if (choice_->Flags & CF_EFFECTS) {
      font.lfUnderline = IsDlgButtonChecked(dlg, IDC_FONTDLG_UNDERLINE) == BST_CHECKED;
      font.lfStrikeOut = IsDlgButtonChecked(dlg, IDC_FONTDLG_STRIKEOUT) == BST_CHECKED;
      const LRESULT c = SendMessageA(GetDlgItem(dlg, IDC_FONTDLG_COLOUR), CB_GETCURSEL, 0, 0);
      // Index 16, the extra line for an unnamed colour, fails this test, so that colour passes
      // through unchanged.
      if (c >= 0 && c < static_cast<LRESULT>(std::size(kColours))) choice_->rgbColors = kColours[c].colour;
    }
    // With no LOGFONTA, only iPointSize and the colour reach the caller.
    if (choice_->lpLogFont != nullptr) *choice_->lpLogFont = font;
    // Tenths of a point: 12 points becomes 120.
    choice_->iPointSize = static_cast<INT>(points * 10);
    return true;
  }

  CHOOSEFONTA* choice_;
};

}  // namespace

BOOL ChooseFontA(CHOOSEFONTA* choice) {
  // A structure smaller than this layer's CHOOSEFONTA is rejected before any window is made.
  if (choice == nullptr || choice->lStructSize < sizeof(CHOOSEFONTA)) return FALSE;
  FontDialogBox box(choice);
  return box.Run();
}
