// BCMenu: measuring and painting the owner-drawn items in the flat gradient look and the classic look.
#include <algorithm>
#include <string>

#include "platform/base/CodePage.h"
#include "skin/paint/OffscreenDC.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/windows/BCMenu.h"

namespace {

// Colours of the flat look.
constexpr COLORREF kItemBase = 0x80FF40;
constexpr COLORREF kIconColumn = 0xFFC040;
constexpr COLORREF kSelection = 0xC03E20;
constexpr COLORREF kFramePen = 0xE1C040;
constexpr COLORREF kSeparatorBase = 0x9B9B9B;
constexpr COLORREF kSelectedText = 0x37CDFF;
// The classic look's band under unselected items.
constexpr COLORREF kClassicBand = 0xACA820;
// Disabled items are shown selected in the classic look only.
constexpr BOOL kSelectDisabledFlat = FALSE;
constexpr BOOL kSelectDisabledClassic = TRUE;

// Every flat and classic fill in this file goes through Fill, which always passes this variant to
// SkinFillGradient.
constexpr SkinGradientVariant kMenuFill = SkinGradientVariant::Menu;

// A stock object needs no DeleteObject, so callers only select it in and restore the old font
// afterwards.
HFONT MenuFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Version codes above 1 select the GUI font before measuring. Codes 0 and 1 measure with whatever
// font the screen context already holds.
bool IsNewShell() {
  return BCMenu::GetOSVersionCode() > 1;
}

// The style number is passed through unchanged; the callers use 7, 20 and 22.
void Fill(HDC dc, COLORREF colour, const RECT& r, int style) {
  SkinFillGradient(dc, colour, r.left, r.top, r.right, r.bottom, style, kMenuFill);
}

// Like Solid, it creates and deletes its own brush, so no GDI object stays selected in dc.
void Frame(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void Solid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The label and, after the last tab, the accelerator.
struct ItemText {
  std::string label;
  std::string accelerator;
};

// The text is converted to GB text first, so the tab search and the widths work on the same bytes
// that DrawText receives. Example: "Open\tCtrl+O" gives label "Open" and accelerator "Ctrl+O".
// With no tab the accelerator is empty. Earlier tabs stay in the label because only the last tab
// splits.
ItemText SplitText(const std::u16string& wide) {
  std::string text = Utf16ToGb(wide);
  size_t tab = text.rfind('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// r is taken by value, so the shadow and highlight offsets never move the caller's rectangle.
void DrawTextAt(HDC dc, const std::string& text, RECT r, UINT align, COLORREF colour, int dx = 0,
                int dy = 0) {
  OffsetRect(&r, dx, dy);
  SetTextColor(dc, colour);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | align);
}

// Label left in `r`, accelerator right-aligned ending at accelRight.
void DrawItemText(HDC dc, const ItemText& t, const RECT& r, int accelRight, COLORREF colour, int dx = 0,
                  int dy = 0) {
  DrawTextAt(dc, t.label, r, DT_LEFT, colour, dx, dy);
  // Items without an accelerator skip the right-aligned pass.
  if (t.accelerator.empty()) return;
  RECT a = r;
  a.right = accelRight;
  DrawTextAt(dc, t.accelerator, a, DT_RIGHT, colour, dx, dy);
}

// Either flag on its own counts as disabled.
bool Disabled(UINT state) {
  return (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
}

}  // namespace

// Space added to the icon size for the icon column and the row height. It is 7 in the flat look
// with raised icons, else 4. MeasureItem and DrawItemFlat both call this, so their column widths
// match. Example: 16x15 icons with pad 7 give a 23-pixel column and rows of at least 22 pixels.
int BCMenu::Pad() const {
  return IsFlatMenuLook() && GetIcon3DLook() ? 7 : 4;
}

// Searches this level's records first, then each popup this menu created, depth first. The sub !=
// this check keeps a menu that lists itself from recursing into itself.
bool BCMenu::OwnsRecord(const CMenuItemData* record) const {
  if (record == nullptr) return false;
  if (std::find(m_MenuList.begin(), m_MenuList.end(), record) != m_MenuList.end()) return true;
  for (const BCMenu* sub : m_SubMenus)
    if (sub != this && sub->OwnsRecord(record)) return true;
  return false;
}

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // Only records of this menu are read: the owner may forward every menu's items here.
  if (mis == nullptr || mis->CtlType != ODT_MENU) return;
  auto* record = reinterpret_cast<CMenuItemData*>(mis->itemData);
  if (!OwnsRecord(record)) return;
  int pad = Pad();
  // A separator is half a normal row high: the larger of half SM_CYMENU and half of the icon
  // height plus pad. Width 0 leaves the menu width to the other items.
  if (record->m_nFlags & MF_SEPARATOR) {
    mis->itemWidth = 0;
    mis->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU) / 2, (m_nIconY + pad) / 2));
    return;
  }
  // Text is measured on the main window's context, or on the desktop's when there is no main
  // window. The context is released before the sizes are computed.
  CWnd* main = AfxGetMainWnd();
  HWND wnd = main != nullptr ? main->m_hWnd : GetDesktopWindow();
  HDC dc = GetDC(wnd);
  HGDIOBJ oldFont = IsNewShell() ? SelectObject(dc, MenuFont()) : nullptr;
  ItemText t = SplitText(record->m_szMenuText);
  // Four spaces keep a gap between label and accelerator in the measured width.
  std::string whole = t.accelerator.empty() ? t.label : t.label + "    " + t.accelerator;
  int textWidth = 0;
  // Code 0 measures with DT_CALCRECT and adds 3 pixels plus three average character widths. Every
  // other code takes the plain text extent.
  if (GetOSVersionCode() == 0) {
    RECT calc{0, 0, 0, 0};
    DrawText(dc, whole.c_str(), static_cast<int>(whole.size()), &calc,
             DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    textWidth = calc.right - calc.left + 3 + 3 * tm.tmAveCharWidth;
  } else {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, whole.c_str(), static_cast<int>(whole.size()), &size);
    textWidth = size.cx;
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  ReleaseDC(wnd, dc);
  // Flat width is icon column plus text plus an 8-pixel gap. Classic width is text plus two icon
  // widths plus one. Example: 16-pixel icons, pad 4 and 100-pixel text give 128 flat or 133
  // classic.
  int width = IsFlatMenuLook() ? m_nIconX + pad + textWidth + 8 : textWidth + 2 * m_nIconX + 1;
  mis->itemWidth = static_cast<UINT>(std::max(width, 0));
  // At least one system menu row high, or taller when the icon plus pad is taller.
  mis->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), m_nIconY + pad));
}

void BCMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr || dis->CtlType != ODT_MENU) return;
  if (!OwnsRecord(reinterpret_cast<CMenuItemData*>(dis->itemData))) return;
  // Devices with a palette always get the classic look, even when the flat style is set.
  if ((GetDeviceCaps(dis->hDC, RASTERCAPS) & RC_PALETTE) || !IsFlatMenuLook())
    DrawItemClassic(dis);
  else
    DrawItemFlat(dis);
}

// Looks up the item by command id in the real menu. A radio-check item gets a filled circle 6
// pixels across. Any other item, or a failed lookup, gets the tick.
void BCMenu::DrawTick(CDC& dc, const RECT& box, UINT itemId, bool selected) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE | MIIM_STATE;
  BOOL found = ::GetMenuItemInfoA(m_hMenu, itemId, FALSE, &info);
  // The highlight-text colour is used only for a selected item in the classic look. The flat look
  // keeps the menu-text colour on its gradient.
  COLORREF colour = GetSysColor(selected && !IsFlatMenuLook() ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (found && (info.fType & MFT_RADIOCHECK)) {
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    return;
  }
  // A tick: three pixels thick, down-right then up-right.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int k = 0; k < 3; ++k) {
    MoveToEx(dc, cx - 3, cy - 1 + k, nullptr);
    LineTo(dc, cx - 1, cy + 1 + k);
    LineTo(dc, cx + 4, cy - 4 + k);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// The icon in two shades of its silhouette: highlight one pixel right and down, shadow at its place.
void BCMenu::DrawDisabledIcon(CDC& dc, int position, POINT at) {
  // Positions here index the global image list, so a record's m_nIconPos must come from that list.
  CImageList* images = GetGlobalImageList();
  if (images == nullptr) return;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*images, &cx, &cy);
  // Mode 1 renders on white, mode 0 on the button face. Pixels equal to back turn into the
  // monochrome background.
  COLORREF back = m_nDisabledIconMode == 1 ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
  HDC colourDc = CreateCompatibleDC(dc);
  HBITMAP colour = CreateCompatibleBitmap(dc, cx, cy);
  HGDIOBJ oldColour = SelectObject(colourDc, colour);
  RECT all{0, 0, cx, cy};
  Solid(colourDc, all, back);
  ImageList_Draw(*images, position, colourDc, 0, 0, ILD_TRANSPARENT);
  // Monochrome: the background becomes 1, the icon 0.
  HDC monoDc = CreateCompatibleDC(dc);
  HBITMAP mono = CreateBitmap(cx, cy, 1, 1, nullptr);
  HGDIOBJ oldMono = SelectObject(monoDc, mono);
  // Icon pixels that happen to equal back also become 1, so they drop out of the silhouette.
  SetBkColor(colourDc, back);
  BitBlt(monoDc, 0, 0, cx, cy, colourDc, 0, 0, SRCCOPY);
  // 0xB8074A paints the brush where the source is 0; 0xE20746 where it is 1, so mode 0 inverts first.
  DWORD rop = 0xB8074A;
  if (m_nDisabledIconMode != 1) {
    BitBlt(monoDc, 0, 0, cx, cy, monoDc, 0, 0, DSTINVERT);
    rop = 0xE20746;
  }
  // Black text and a white background on the target keep the mono bitmap's 0 and 1 as plain black
  // and white during the ROP blits. Both colours are restored afterwards.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  // The highlight is drawn first, one pixel down-right, then the shadow at the icon's own place.
  // The shadow covers most of the highlight, leaving only its offset edge visible.
  const struct { int sysColour, dx; } passes[] = {{COLOR_BTNHIGHLIGHT, 1}, {COLOR_BTNSHADOW, 0}};
  for (const auto& p : passes) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(p.sysColour));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    BitBlt(dc, at.x + p.dx, at.y + p.dx, cx, cy, monoDc, 0, 0, rop);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  // The bitmaps are deselected from their contexts before either is deleted.
  SelectObject(monoDc, oldMono);
  SelectObject(colourDc, oldColour);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(monoDc);
  DeleteDC(colourDc);
}

void BCMenu::DrawIconBoxFlat(CDC& dc, LPDRAWITEMSTRUCT dis, CMenuItemData* record, const RECT& box,
                             bool selected) {
  bool checked = (dis->itemState & ODS_CHECKED) != 0;
  bool disabled = Disabled(dis->itemState);
  CImageList* images = GetGlobalImageList();
  // An icon counts only when its index lies inside the global list. A stale index draws as if
  // there were no icon.
  bool hasIcon = record->m_nIconPos >= 0 && images != nullptr && record->m_nIconPos < images->GetImageCount();
  // Centres the icon in the box. Example: a 21-pixel box and a 16-pixel icon give a left offset of
  // (21 - 16) / 2 = 2.
  POINT at{box.left + (box.right - box.left - m_nIconX) / 2, box.top + (box.bottom - box.top - m_nIconY) / 2};
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // Without themed menus, the selection colour is lightened by a quarter.
  COLORREF selection = IsXpThemedMenu() ? kSelection : LightenColorBy(kSelection, 0.25);
  bool raised = GetIcon3DLook() != FALSE;
  auto draw = [&](int index, int dx, int dy) {
    images->Draw(&dc, index, POINT{at.x + dx, at.y + dy}, ILD_TRANSPARENT);
  };
  // A checked item without an icon uses the check images when either one was set, else DrawTick.
  if (checked && !hasIcon) {
    if (m_pTickImages != nullptr && (m_nTickChecked >= 0 || m_nTickUnchecked >= 0)) {
      Fill(dc, kItemBase, box, 7);
      int tick = selected ? m_nTickChecked : m_nTickUnchecked;
      // When the chosen image is unset, max picks the other one. The condition above guarantees
      // that at least one is set.
      if (tick < 0) tick = std::max(m_nTickChecked, m_nTickUnchecked);
      m_pTickImages->Draw(&dc, tick, at, ILD_TRANSPARENT);
      return;
    }
    DrawTick(dc, box, dis->itemID, selected);
    return;
  }
  if (!hasIcon) return;
  int pos = record->m_nIconPos;
  // Disabled icons skip the base fill and the raised look. A selected one only gets a highlight
  // frame.
  if (disabled) {
    DrawDisabledIcon(dc, pos, at);
    if (selected) Frame(dc, box, highlight);
    return;
  }
  Fill(dc, kItemBase, box, 7);
  if (selected) {
    if (checked) {
      Frame(dc, box, highlight);
      draw(pos, -1, -1);
    } else if (raised && pos + 2 < images->GetImageCount() && GetGlobalImagePosition(record->m_nID) == pos) {
      draw(pos + 2, 1, 1);
      draw(pos, -1, -1);
    } else {
      draw(pos, 0, 0);
    }
    return;
  }
  if (checked) {
    Frame(dc, box, highlight);
    draw(pos, -1, -1);
    return;
  }
  Frame(dc, box, selection);
  // An unselected raised icon uses the next image instead, under the same checks.
  bool faded = raised && pos + 1 < images->GetImageCount() && GetGlobalImagePosition(record->m_nID) == pos;
  draw(faded ? pos + 1 : pos, 0, 0);
}

void BCMenu::DrawItemFlat(LPDRAWITEMSTRUCT dis) {
  auto* record = reinterpret_cast<CMenuItemData*>(dis->itemData);
  CRect rc(dis->rcItem);
  CDC* target = CDC::FromHandle(dis->hDC);
  // All drawing for this item goes through an offscreen context built over rc rather than straight
  // to dis->hDC.
  COffscreenDC dc(target, &rc);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  int pad = Pad();
  int column = m_nIconX + pad;
  RECT iconColumn{rc.left, rc.top, rc.left + column, rc.bottom};
  bool disabled = Disabled(dis->itemState);
  // Because kSelectDisabledFlat is FALSE, this reduces to: selected and not disabled.
  bool selected = (dis->itemState & ODS_SELECTED) && !(disabled && !kSelectDisabledFlat);

  if (record->m_nFlags & MF_SEPARATOR) {
    Fill(dc, kSeparatorBase, rc, 7);
    // The etched line starts one pad past the icon column and runs across the vertical middle.
    RECT line{rc.left + column + pad, (rc.top + rc.bottom) / 2, rc.right, rc.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    // The icon column is painted last, over the separator fill, and extends 4 pixels past the
    // bottom.
    Fill(dc, kIconColumn, RECT{rc.left, rc.top, rc.left + column, rc.bottom + 4}, 20);
    SelectObject(dc, oldFont);
    return;
  }
  if (selected) {
    HPEN pen = CreatePen(PS_SOLID, 1, kFramePen);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Fill(dc, kIconColumn, rc, 22);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  } else {
    // An unselected row gets the base colour darkened by 32, then the icon column painted on top.
    Fill(dc, SkinDarkenColor(kItemBase, 32), rc, 22);
    Fill(dc, kIconColumn, iconColumn, 20);
  }
  // The icon box is inset one pixel inside the column on every side.
  RECT box{rc.left + 1, rc.top + 1, rc.left + column - 1, rc.bottom - 1};
  DrawIconBoxFlat(dc, dis, record, box, selected);

  ItemText text = SplitText(record->m_szMenuText);
  // Text starts 8 pixels past the icon column, the same gap MeasureItem allows. The accelerator
  // ends one icon width before the right edge.
  RECT tr{rc.left + column + 8, rc.top - 1, rc.right, rc.bottom};
  int accelRight = rc.right - m_nIconX;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  if (disabled) {
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // Disabled text that is unselected and unthemed is greyed lighter.
    if (!selected && !IsXpThemedMenu()) grey = LightenColorBy(grey, 0.4);
    DrawItemText(dc, text, tr, accelRight, grey);
  } else if (selected) {
    // Selected text gets a menu-text copy one pixel up-left, then the selected colour over it.
    // Unselected text gets a white copy one pixel down-right, drawn after the main text.
    DrawItemText(dc, text, tr, accelRight, GetSysColor(COLOR_MENUTEXT), -1, -1);
    DrawItemText(dc, text, tr, accelRight, kSelectedText);
  } else {
    DrawItemText(dc, text, tr, accelRight, GetSysColor(COLOR_MENUTEXT));
    DrawItemText(dc, text, tr, accelRight, RGB(255, 255, 255), 1, 1);
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void BCMenu::DrawItemClassic(LPDRAWITEMSTRUCT dis) {
  auto* record = reinterpret_cast<CMenuItemData*>(dis->itemData);
  CRect rc(dis->rcItem);
  CDC* target = CDC::FromHandle(dis->hDC);
  COffscreenDC dc(target, &rc);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  // Themed menus use the button face as the background.
  COLORREF background = GetSysColor(IsXpThemedMenu() ? COLOR_BTNFACE : COLOR_MENU);
  bool disabled = Disabled(dis->itemState);
  // Because kSelectDisabledClassic is TRUE, any item with ODS_SELECTED counts as selected here,
  // disabled or not.
  bool selected = (dis->itemState & ODS_SELECTED) && !(disabled && !kSelectDisabledClassic);
  bool checked = (dis->itemState & ODS_CHECKED) != 0;

  if (record->m_nFlags & MF_SEPARATOR) {
    Solid(dc, rc, background);
    RECT line{rc.left, (rc.top + rc.bottom) / 2, rc.right, rc.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    SelectObject(dc, oldFont);
    return;
  }
  CImageList* images = GetGlobalImageList();
  bool hasIcon = record->m_nIconPos >= 0 && images != nullptr && record->m_nIconPos < images->GetImageCount();
  // When the item has an icon or a check, the highlight starts at icon width plus 5, and the icon
  // area keeps the background.
  int column = m_nIconX + 5;
  if (selected) {
    Solid(dc, rc, background);
    RECT hot = rc;
    if (hasIcon || checked) hot.left = rc.left + column;
    Solid(dc, hot, GetSysColor(COLOR_HIGHLIGHT));
  } else {
    Fill(dc, kClassicBand, rc, 20);
  }

  // Centres the icon vertically with a 2-pixel margin, never offset upward. Example: a 22-pixel
  // row and a 15-pixel icon give v = (22 - 15 - 4) / 2 = 1, so the icon top sits at rc.top + 3.
  int v = std::max(0, (rc.Height() - m_nIconY - 4) / 2);
  POINT at{rc.left + 2, rc.top + 2 + v};
  // The box extends one pixel past the icon on each side.
  RECT box{at.x - 1, at.y - 1, at.x + m_nIconX + 1, at.y + m_nIconY + 1};
  if (checked || (selected && hasIcon)) {
    // A checked box is filled with the background lightened by 60 percent, under a pressed-in
    // frame.
    if (checked) Solid(dc, box, LightenColorBy(background, 0.6));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // Checked items sit pressed in, selected ones stand out.
    dc.Draw3dRect(&box, checked ? dark : light, checked ? light : dark);
  }
  if (hasIcon) {
    if (disabled)
      DrawDisabledIcon(dc, record->m_nIconPos, at);
    else
      images->Draw(&dc, record->m_nIconPos, at, ILD_TRANSPARENT);
  } else if (checked) {
    // The classic look ignores selection and prefers the checked image.
    if (m_pTickImages != nullptr && (m_nTickChecked >= 0 || m_nTickUnchecked >= 0))
      m_pTickImages->Draw(&dc, m_nTickChecked >= 0 ? m_nTickChecked : m_nTickUnchecked, at, ILD_TRANSPARENT);
    else
      DrawTick(dc, box, dis->itemID, false);
  }

  ItemText text = SplitText(record->m_szMenuText);
  RECT tr{rc.left + m_nIconX + 9, rc.top, rc.right - 4, rc.bottom};
  int accelRight = rc.right - m_nIconX;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // Text on a disabled selected row is drawn in the background colour on top of the highlight.
  if (disabled && selected) {
    DrawItemText(dc, text, tr, accelRight, background);
  } else if (disabled) {
    // Embossed disabled text: a highlight copy one pixel down-right, then the grey text over it.
    DrawItemText(dc, text, tr, accelRight, GetSysColor(COLOR_BTNHIGHLIGHT), 1, 1);
    DrawItemText(dc, text, tr, accelRight, GetSysColor(COLOR_GRAYTEXT));
  } else {
    DrawItemText(dc, text, tr, accelRight, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}
