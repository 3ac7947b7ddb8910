/*
 * Skinned tab control that keeps up to sixteen page dialogs as its hidden children and paints
 * every tab itself. AppendPage inserts a tab, creates the page from its template, widens the tabs
 * through FitLabels and places the page under the tab row. ShowPage swaps the visible page and
 * moves data between the old and new page dialogs. Painting is split between OnEraseBkgnd, which
 * tiles the background bitmap or fills the back colour, and OnPaint, which draws each tab's face,
 * text and image and keeps page visibility in step with the selection.
 */
#include "skin/controls/BaseTabCtrl.h"

#include <algorithm>
#include <cstring>

#include "skin/paint/SkinGradient.h"

namespace {

// Shown by ShowPage each time it is called on a control with the TCS_VERTICAL style; PlacePage
// gives the pages of such a control an empty rectangle.
const char kVerticalTabsMessage[] =
    "CBaseTabCtrl属性页不支持纵向排列页标，请去掉TCS_VERTICAL属性设置以及相关风格设置代码代码";

// Shared by every copy of a label, so the copies drawn for the text effects differ only by their
// offset.
constexpr UINT kTabTextFormat = DT_SINGLELINE | DT_BOTTOM | DT_VCENTER | DT_CENTER;
// Space left of the label for the tab's image; FitLabels counts it when measuring.
constexpr int kTextIndent = 32;
constexpr int kTextDrop = 8;
// The selected tab is taken this many pixels taller at top and bottom by PaintTab, OnPaint and the
// focus rectangle alike, so its face, text and focus stay aligned.
constexpr int kSelectedGrowth = 2;
constexpr int kFocusInset = 3;
// The text box loses the image space on the left and is moved right by the text offset: a centred
// label ends inside its tab with the shadow copy of the text effects and a pixel to spare.
constexpr int kLabelMargin = 2;
constexpr int kTabPaddingY = 3;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDarkEdge = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kGreyEdge = RGB(0x80, 0x80, 0x80);

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// A 1-pixel polyline in one colour.
void Polyline1(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void DrawTextAt(HDC dc, const char* text, RECT r, int dx, int dy, COLORREF colour) {
  OffsetRect(&r, dx, dy);
  SetTextColor(dc, colour);
  DrawText(dc, text, -1, &r, kTabTextFormat);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBaseTabCtrl, CTabCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_SETFOCUS, OnFocusChange)
ON_MESSAGE(WM_KILLFOCUS, OnFocusChange)
END_MESSAGE_MAP()

CBaseTabCtrl::CBaseTabCtrl() {
  // The default font is 12 units high and of normal weight; AttachFont or SetFontIndirect replace
  // it.
  m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x20, "宋体");
}

CBaseTabCtrl::~CBaseTabCtrl() {
  // The background bitmap is owned by the control, so it is released with it.
  FreeBackgroundBitmap();
}

void CBaseTabCtrl::PreSubclassWindow() {
  CTabCtrl::PreSubclassWindow();
  // Sets the owner-draw style on the subclassed control; the tabs are drawn by OnPaint below.
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

BOOL CBaseTabCtrl::AppendPage(LPCSTR text, CDialog* page, UINT templateId, int image, HBITMAP normal,
                              HBITMAP selected) {
  // Fails without changing anything when sixteen pages exist, no page is given or the control has
  // no window yet, since both the tab item and the page's parent need it.
  if (m_nPageCount >= kMaxPages || page == nullptr || GetSafeHwnd() == nullptr) return FALSE;
  // Tabs and pages share indices: the new tab goes in at the page count, so this holds only while
  // the control has no tabs besides those added here.
  const int index = m_nPageCount;
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<LPSTR>(text != nullptr ? text : "");
  item.iImage = image;
  if (InsertItem(index, &item) < 0) return FALSE;
  // A window the page object already has is destroyed so that it is recreated as a child of this
  // control.
  if (page->GetSafeHwnd() != nullptr) page->DestroyWindow();
  // A page whose template is missing is not added: a tab without its page could not be shown.
  if (!page->Create(templateId, this)) {
    DeleteItem(index);
    return FALSE;
  }
  // A new page stays hidden until ShowPage or OnPaint selects its tab.
  page->ShowWindow(SW_HIDE);
  m_pages[index] = Page{page, templateId, normal, selected};
  m_nPageCount = index + 1;
  // Widening can change tab sizes, so the page is placed afterwards, from the first tab's
  // rectangle.
  FitLabels();
  PlacePage(index);
  return TRUE;
}

// Tabs are as wide as the tab control makes them for their text and image, but the label is drawn
// right of the image space in the skin's font: widen every tab (through its padding) until the
// label of each fits.
void CBaseTabCtrl::FitLabels() {
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(&m_font);
  int shortBy = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    // Titles are read up to 63 characters; a longer one is measured, and painted by OnPaint,
    // truncated.
    char text[64] = "";
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 63;
    if (!GetItem(i, &item)) continue;
    CRect tab;
    GetItemRect(i, &tab);
    CSize label = dc.GetTextExtent(text, static_cast<int>(strlen(text)));
    // The room covers the indent plus the text offset (a negative one counts as 0) and the margin
    // on both sides: with offset 3 it is 32 + 2 * (3 + 2) = 42, so a 50-pixel label needs a
    // 92-pixel tab, and an 80-pixel tab is 12 short.
    const int room = kTextIndent + 2 * (std::max(0, m_nTextOffsetX) + kLabelMargin);
    shortBy = std::max(shortBy, static_cast<int>(label.cx) + room - tab.Width());
  }
  dc.SelectObject(oldFont);
  if (shortBy <= 0) return;
  // Padding goes on both sides of a tab, so half the largest shortfall, rounded up, is added: 12
  // short raises it by 6. Padding only grows; shorter labels later leave it as it is.
  m_nPaddingX += (shortBy + 1) / 2;
  SetPadding(CSize(m_nPaddingX, kTabPaddingY));
}

void CBaseTabCtrl::PlacePage(int index) {
  CDialog* page = m_pages[index].window;
  CRect client;
  GetClientRect(&client);
  CRect tab;
  GetItemRect(0, &tab);
  const DWORD style = GetStyle();
  CRect at;
  // With tabs at the bottom the page runs from one pixel below the client top to above the tab
  // row; otherwise from one pixel under the tabs to two pixels above the client bottom, always
  // from the first tab's left edge.
  if (style & TCS_VERTICAL) {
    at = CRect(0, 0, 0, 0);
  } else if (style & TCS_BOTTOM) {
    at = CRect(tab.left, 1, client.right - 2, 1 + client.bottom - 5 - tab.Height());
  } else {
    at = CRect(tab.left, tab.bottom + 1, client.right - 2, client.bottom - 2);
  }
  ::SetWindowPos(page->m_hWnd, HWND_TOP, at.left, at.top, at.Width(), at.Height(), SWP_HIDEWINDOW);
}

BOOL CBaseTabCtrl::ShowPage(int index) {
  if (GetStyle() & TCS_VERTICAL) AfxMessageBox(kVerticalTabsMessage);
  if (index < 0 || index >= m_nPageCount) return FALSE;
  // m_nCurrentPage starts at 0, so the first call hides page 0 if it exists. The page being left
  // is hidden and its controls saved into its members before the new page's members are loaded
  // into its controls.
  if (m_nCurrentPage >= 0 && m_nCurrentPage < m_nPageCount) {
    CDialog* current = m_pages[m_nCurrentPage].window;
    current->ShowWindow(SW_HIDE);
    current->UpdateData(TRUE);
  }
  m_nCurrentPage = index;
  // Moves the tab control's own focus, and with it its selection, to the tab of the shown page.
  SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(index));
  CDialog* page = m_pages[index].window;
  page->UpdateData(FALSE);
  page->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CBaseTabCtrl::UpdateAllPages(BOOL save) {
  BOOL ok = UpdateData(save);
  // The page's call sits left of &&, so every page is updated even after one fails; the result is
  // TRUE only when the control and every page succeed.
  for (int i = 0; i < m_nPageCount; ++i) ok = m_pages[i].window->UpdateData(save) && ok;
  return ok;
}

CDialog* CBaseTabCtrl::GetPage(int index) const {
  return index >= 0 && index < m_nPageCount ? m_pages[index].window : nullptr;
}

BOOL CBaseTabCtrl::SetImageList(CImageList* list) {
  m_pImageList = list;
  CTabCtrl::SetImageList(list);
  // Tab widths depend on the image list, so the labels are fitted again once the window exists.
  if (GetSafeHwnd() != nullptr) FitLabels();
  return TRUE;
}

BOOL CBaseTabCtrl::RefreshImageList() {
  // Re-sends the stored list to the control without refitting the labels.
  CTabCtrl::SetImageList(m_pImageList);
  return TRUE;
}

BOOL CBaseTabCtrl::SetBackgroundBitmap(HBITMAP bitmap) {
  return BackgroundChanged(m_background.Take(bitmap));
}

BOOL CBaseTabCtrl::LoadBackgroundBitmap(UINT id) {
  return BackgroundChanged(m_background.LoadResource(id));
}

void CBaseTabCtrl::FreeBackgroundBitmap() {
  m_background.Free();
}

// A new background shows at once; a refused one changes nothing on screen.
BOOL CBaseTabCtrl::BackgroundChanged(bool taken) {
  if (taken && GetSafeHwnd() != nullptr) Invalidate();
  return taken ? TRUE : FALSE;
}

CBaseTabCtrl& CBaseTabCtrl::SetBackColor(COLORREF colour) {
  m_crBack = colour;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetTabTextColor(COLORREF colour) {
  m_crText = colour;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetSelectedColor(COLORREF colour) {
  m_crSelected = colour;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetNormalColor(COLORREF colour) {
  m_crNormal = colour;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetTextOffsetX(int offset) {
  m_nTextOffsetX = offset;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetTextOffsetY(int offset) {
  m_nTextOffsetY = offset;
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::AttachFont(HFONT font) {
  m_font.DeleteObject();
  m_font.Attach(font);
  return *this;
}
CBaseTabCtrl& CBaseTabCtrl::SetFontIndirect(const LOGFONT* lf) {
  if (lf == nullptr) return *this;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(lf);
  return *this;
}

BOOL CBaseTabCtrl::OnEraseBkgnd(CDC* dc) {
  // Button-style controls skip erasing and report it done.
  if (GetStyle() & TCS_BUTTONS) return TRUE;
  CRect client;
  GetClientRect(&client);
  if (m_background.handle() != nullptr && m_background.width() > 0 && m_background.height() > 0) {
    HDC source = CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = SelectObject(source, m_background.handle());
    // Tiles from the client origin; tiles in the last row and column are clipped at the client
    // edges.
    for (int y = 0; y < client.bottom; y += m_background.height()) {
      for (int x = 0; x < client.right; x += m_background.width()) {
        BitBlt(dc->m_hDC, x, y, m_background.width(), m_background.height(), source, 0, 0, SRCCOPY);
      }
    }
    SelectObject(source, old);
    DeleteDC(source);
    return TRUE;
  }
  // Without a usable bitmap the client is filled with the back colour, the pen in the same colour
  // so Rectangle leaves no visible border.
  HBRUSH brush = CreateSolidBrush(m_crBack);
  HPEN pen = CreatePen(PS_SOLID, 1, m_crBack);
  HGDIOBJ oldBrush = SelectObject(dc->m_hDC, brush);
  HGDIOBJ oldPen = SelectObject(dc->m_hDC, pen);
  Rectangle(dc->m_hDC, client.left, client.top, client.right, client.bottom);
  SelectObject(dc->m_hDC, oldPen);
  SelectObject(dc->m_hDC, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);

  // A white line runs from the last tab's bottom-right corner down the right edge, along the
  // bottom and up the left edge, outlining the page area below the tabs.
  CRect last;
  GetItemRect(GetItemCount() - 1, &last);
  Polyline1(dc->m_hDC, kWhite,
            {POINT{last.right, last.bottom}, POINT{client.right - 1, last.bottom},
             POINT{client.right - 1, client.bottom - 1}, POINT{client.left + 1, client.bottom - 1},
             POINT{client.left + 1, last.bottom}});
  return TRUE;
}

// The focus rectangle reaches past the chosen tab's face onto the background, which only the
// erase paints: the keys coming or going repaint the tabs with it.
LRESULT CBaseTabCtrl::OnFocusChange(WPARAM, LPARAM) {
  // Default lets the control process the focus change first, so the repaint sees the new focus
  // state.
  const LRESULT r = Default();
  Invalidate(TRUE);
  return r;
}

void CBaseTabCtrl::OnPaint() {
  CPaintDC paint(this);
  const int selected = GetCurSel();
  // Tabs are painted from last to first, each as face, then text, then image.
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = 63;
    // A tab whose item cannot be read ends the whole paint, including the focus rectangle.
    if (!GetItem(i, &item)) return;
    PaintTab(paint.m_hDC, i, selected);
    CRect r;
    GetItemRect(i, &r);
    if (i == selected) r.InflateRect(0, kSelectedGrowth);
    // Text and image both move by the text offsets, so the image shifts with the label.
    r.OffsetRect(m_nTextOffsetX, m_nTextOffsetY);
    PaintTabText(paint.m_hDC, r, text, i == selected);
    // Paint also shows the selected tab's page and hides the others, so a selection changed
    // without ShowPage, such as by a click, shows its page at the next repaint.
    if (i < m_nPageCount) m_pages[i].window->ShowWindow(i == selected ? SW_SHOW : SW_HIDE);
    PaintTabImage(paint.m_hDC, r, item.iImage);
  }
  // With the keys here the chosen tab wears the focus rectangle, as the platform's tabs do.
  if (::GetFocus() == m_hWnd && selected >= 0) {
    CRect r;
    GetItemRect(selected, &r);
    r.InflateRect(0, kSelectedGrowth);
    // A tab at (10, 0, 90, 24) grows to (10, -2, 90, 26) and is then inset to (13, 1, 87, 23).
    r.DeflateRect(kFocusInset, kFocusInset);
    ::DrawFocusRect(paint.m_hDC, &r);
  }
}

void CBaseTabCtrl::PaintTab(HDC dc, int index, int selected) {
  CRect r;
  GetItemRect(index, &r);
  const bool isSelected = index == selected;
  if (isSelected) r.InflateRect(0, kSelectedGrowth);
  HBITMAP bitmap = nullptr;
  // Per-tab bitmaps exist only for tabs that have a page.
  if (index < m_nPageCount) bitmap = isSelected ? m_pages[index].selected : m_pages[index].normal;
  // Button-style tabs without a bitmap get the drawn edges of PaintLineTab; every other tab goes
  // through PaintTabFace.
  if (bitmap == nullptr && (GetStyle() & TCS_BUTTONS)) {
    PaintLineTab(dc, r, isSelected);
    return;
  }
  PaintTabFace(dc, r, isSelected, bitmap);
}

void CBaseTabCtrl::PaintTabFace(HDC dc, RECT r, bool selected, HBITMAP bitmap) {
  if (bitmap == nullptr) {
    // A gradient from the selected or normal colour in the control's gradient style.
    SkinFillGradient(dc, selected ? m_crSelected : m_crNormal, r.left, r.top, r.right, r.bottom,
                     m_nGradientStyle, SkinGradientVariant::TabCtrl);
    return;
  }
  BITMAP bm{};
  // A handle whose BITMAP cannot be read leaves the tab face unpainted.
  if (::GetObject(bitmap, sizeof bm, &bm) == 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  const int width = Width(r);
  // The bitmap goes 2 pixels below the tab's top and stops 2 pixels above its bottom.
  const int height = Height(r) - 4;
  // A bitmap larger than the tab in both directions is copied unscaled from its top-left and
  // cropped; any other is stretched, e.g. a 60 x 20 bitmap on an 80 x 24 tab fills 80 x 20.
  if (Width(r) < bm.bmWidth && Height(r) < bm.bmHeight) {
    BitBlt(dc, r.left, r.top + 2, width, height, source, 0, 0, SRCCOPY);
  } else {
    StretchBlt(dc, r.left, r.top + 2, width, height, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

void CBaseTabCtrl::PaintLineTab(HDC dc, const RECT& r, bool selected) {
  const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  // Selected: a dark outer and a grey inner top-left edge with a grey bottom-right edge, then the
  // selected colour filled from two pixels below the top.
  if (selected) {
    Polyline1(dc, kDarkEdge, {POINT{l, b}, POINT{l, t}, POINT{rr + 1, t}});
    Polyline1(dc, kGreyEdge, {POINT{l + 1, b}, POINT{l + 1, t + 1}, POINT{rr, t + 1}});
    Polyline1(dc, kGreyEdge, {POINT{rr, t}, POINT{rr, b}, POINT{l - 1, b}});
    FillSolid(dc, RECT{l + 1, t + 2, r.right - 2, r.bottom}, m_crSelected);
    return;
  }
  // Unselected: a white top-left and a grey bottom-right edge around a fill in the normal colour.
  Polyline1(dc, kWhite, {POINT{l, b}, POINT{l, t}, POINT{rr + 1, t}});
  Polyline1(dc, kGreyEdge, {POINT{rr, t}, POINT{rr, b}, POINT{l - 1, b}});
  FillSolid(dc, RECT{l + 1, t + 1, rr, b}, m_crNormal);
}

void CBaseTabCtrl::PaintTabText(HDC dc, const RECT& r, const char* text, bool selected) {
  RECT box = r;
  // With the default offset of 3, a tab whose left is 10 gets a text box starting at 10 + 3 + 32 =
  // 45.
  box.left += kTextIndent;
  box.top += kTextDrop;
  HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  // Outlined puts a copy one pixel up-left in the text colour under the text in white when
  // selected, yellow otherwise; any higher effect puts a black copy there under the text in the
  // text colour.
  if (m_nTextEffect == kTextOutlined) {
    DrawTextAt(dc, text, box, -1, -1, m_crText);
    DrawTextAt(dc, text, box, 0, 0, selected ? kWhite : kYellow);
  } else if (m_nTextEffect > kTextOutlined) {
    DrawTextAt(dc, text, box, -1, -1, kBlack);
    DrawTextAt(dc, text, box, 0, 0, m_crText);
  } else {
    DrawTextAt(dc, text, box, 0, 0, m_crText);
  }
  // Text colour, background mode and font are restored so later drawing on the paint DC is
  // unaffected.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void CBaseTabCtrl::PaintTabImage(HDC dc, RECT r, int image) {
  HIMAGELIST list = GetImageListHandle();
  // No image list or a negative image index means no image.
  if (list == nullptr || image < 0) return;
  HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
  SIZE space{};
  // The image starts one space of the tab font right of the rectangle's left and one pixel above
  // its top.
  GetTextExtentPoint32(dc, " ", 1, &space);
  SelectObject(dc, oldFont);
  r.left += space.cx;
  ImageList_Draw(list, image, dc, r.left, r.top - 1, ILD_TRANSPARENT);
}
