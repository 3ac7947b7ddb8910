/*
 * Owner-drawn combo box that keeps, for each item added through AddItem, its text and its text and
 * background colours in three parallel arrays, while the control itself holds only empty strings.
 * DrawItem, reached through the reflected draw message, looks these up by item index, paints a
 * background in one of three looks, lays a gradient highlight over the selected item and draws the
 * text, narrowed when too wide, inside a black frame.
 */
#include "skin/controls/ColorComboBox.h"

#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkCopy = RGB(0x20, 0x20, 0x20);
constexpr int kSelectionStyle = 22;
constexpr int kSelectedTextLift = 92;
constexpr int kTextInset = 3;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER;

void DrawTextIn(HDC dc, const CString& text, RECT r, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawText(dc, text, text.GetLength(), &r, kTextFormat);
}

// A name wider than its item is set narrower, down to two thirds of the font's width, so that it
// shows whole in the closed box; null when it fits as it is or no narrower width helps.
HFONT NarrowFontFor(HDC dc, const CString& text, int room) {
  SIZE size{};
  GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  if (size.cx <= room) return nullptr;
  LOGFONT lf{};
  TEXTMETRIC tm{};
  if (!GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) || !GetTextMetrics(dc, &tm)) return nullptr;
  HFONT narrow = nullptr;
  // Tries each width from one below the average down to two thirds of it and keeps the first that
  // fits: an average of 9 tries 8, 7 and 6, stopping before 5 since 3 * 5 < 2 * 9. The caller
  // deletes the returned font.
  for (LONG width = tm.tmAveCharWidth - 1; narrow == nullptr && 3 * width >= 2 * tm.tmAveCharWidth; --width) {
    lf.lfWidth = width;
    HFONT candidate = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, candidate);
    GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    SelectObject(dc, old);
    if (size.cx <= room)
      narrow = candidate;
    else
      DeleteObject(candidate);
  }
  return narrow;
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

CColorComboBox::CColorComboBox() = default;

CColorComboBox::~CColorComboBox() {
  ClearItems();
}

CColorComboBox& CColorComboBox::SetNextTextColor(COLORREF colour) {
  m_crNextText = colour;
  return *this;
}

CColorComboBox& CColorComboBox::SetNextBkColor(COLORREF colour) {
  m_crNextBk = colour;
  return *this;
}

int CColorComboBox::AddItem(LPCSTR text) {
  m_crBkColors.Add(m_crNextBk);
  m_crTextColors.Add(m_crNextText);
  m_strItems.Add(text != nullptr ? text : "");
  // Text and colours are matched to items by index, so they line up only while the control keeps
  // its items in the order they were added.
  return AddString("");
}

void CColorComboBox::ClearItems() {
  m_strItems.RemoveAll();
  m_crTextColors.RemoveAll();
  m_crBkColors.RemoveAll();
}

// An item beyond the stored colours (one added to the control directly) takes the last stored
// colours, or black on white when none are stored.
void CColorComboBox::ItemColours(int index, COLORREF& back, COLORREF& text) const {
  back = kWhite;
  text = kBlack;
  if (index < 0) return;
  const INT_PTR backs = m_crBkColors.GetSize(), texts = m_crTextColors.GetSize();
  // With three colours stored, item 5 takes the colour at index 2.
  if (backs > 0) back = m_crBkColors[std::min<INT_PTR>(index, backs - 1)];
  if (texts > 0) text = m_crTextColors[std::min<INT_PTR>(index, texts - 1)];
}

// The stored text, or the control's own for an item added to it directly (only a list that keeps
// strings has any: otherwise an item is just its data).
CString CColorComboBox::ItemText(int index) const {
  if (index < m_strItems.GetSize()) return m_strItems[index];
  CString own;
  if ((GetStyle() & CBS_HASSTRINGS) && index < GetCount()) GetLBText(index, own);
  return own;
}

void CColorComboBox::PaintBackground(HDC dc, const RECT& r, COLORREF back) const {
  const int style = m_nGradientStyle;
  // Style 7 and up: a gradient from the colour lightened twice by 51; 1 to 6: a raised frame; 0: a
  // fill inset by one pixel, whose edge the black frame drawn by DrawItem covers.
  if (style >= 7) {
    SkinFillGradient(dc, SkinLightenColor(SkinLightenColor(back, 51), 51), r.left, r.top, r.right, r.bottom,
                     style, SkinGradientVariant::ColorComboBox);
  } else if (style >= 1) {
    SkinDrawRaisedFrame(dc, back, r.left, r.top, r.right, r.bottom, kSkinRaisedStepWide);
  } else {
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &inner, brush);
    DeleteObject(brush);
  }
}

void CColorComboBox::PaintText(HDC dc, const RECT& r, const CString& text, COLORREF colour) const {
  RECT box = r;
  box.left += kTextInset;
  box.right -= kTextInset;
  HFONT narrow = NarrowFontFor(dc, text, box.right - box.left);
  HGDIOBJ oldFont = narrow != nullptr ? SelectObject(dc, narrow) : nullptr;
  // The effect copy is drawn in the inner box; the box then grows by a pixel each way, which with
  // left alignment and vertical centring puts the text one pixel left of the copy.
  if (m_nTextEffect != kTextPlain)
    DrawTextIn(dc, text, box, m_nTextEffect == kTextDarkCopy ? kDarkCopy : kWhite);
  InflateRect(&box, 1, 1);
  DrawTextIn(dc, text, box, colour);
  // A narrowed font is deselected before it is deleted.
  if (narrow == nullptr) return;
  SelectObject(dc, oldFont);
  DeleteObject(narrow);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr || item->hDC == nullptr) return;
  CDC dc;
  // Attach wraps the system's DC; Detach at the end hands it back so the CDC destructor leaves it
  // alone.
  dc.Attach(item->hDC);
  const RECT r = item->rcItem;
  // An empty selection field comes as -1: it gets black on white, no text, and still the frame.
  const int index = static_cast<int>(item->itemID);
  COLORREF back = kWhite, text = kBlack;
  ItemColours(index, back, text);
  PaintBackground(dc, r, back);
  if (item->itemState & ODS_SELECTED) {
    // The selection gradient is painted over the item's background, and the item's text is
    // lightened by 92 on it.
    SkinFillGradient(dc, SkinInvertColor(m_crSelection), r.left, r.top, r.right, r.bottom, kSelectionStyle,
                     SkinGradientVariant::ColorComboBox);
    text = SkinLightenColor(text, kSelectedTextLift);
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  if (index >= 0) PaintText(dc, r, ItemText(index), text);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  HBRUSH frame = CreateSolidBrush(kBlack);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  dc.Detach();
}
