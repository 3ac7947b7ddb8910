// An owner-drawn combo box whose items carry their own text and background colours. The owner sets
// the colours for the items it is about to add and adds their texts; the control paints each item
// itself, with a gradient highlight for the selected one.
#pragma once

#include "platform/Platform.h"

class CColorComboBox : public CComboBox {
 public:
  // Text effects.
  static constexpr int kTextPlain = 0;
  static constexpr int kTextDarkCopy = 1;  // a copy in 0x202020 under the text; other values a white copy

  CColorComboBox();
  ~CColorComboBox() override;

  CColorComboBox& SetNextTextColor(COLORREF colour);
  CColorComboBox& SetNextBkColor(COLORREF colour);
  // The index CB_ADDSTRING gave the (empty) item of the control.
  int AddItem(LPCSTR text);
  // Empties the texts and colours; the caller empties the control's own list with ResetContent.
  void ClearItems();
  int GetStoredCount() const { return static_cast<int>(m_strItems.GetSize()); }
  // The text item `index` shows.
  CString ItemText(int index) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT item);

  // Look set directly by owners: the text effect; 0 plain item background, 1 to 6 a raised bar,
  // 7 and above that gradient style; the colour whose inverse highlights the selected item.
  int m_nTextEffect = kTextPlain;
  int m_nGradientStyle = 0;
  COLORREF m_crSelection = RGB(0xC0, 0xC0, 0xC0);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void ItemColours(int index, COLORREF& back, COLORREF& text) const;
  void PaintBackground(HDC dc, const RECT& r, COLORREF back) const;
  void PaintText(HDC dc, const RECT& r, const CString& text, COLORREF colour) const;

  CStringArray m_strItems;
  COLORREF m_crNextText = RGB(0, 0, 0);
  COLORREF m_crNextBk = RGB(0xFF, 0xFF, 0xFF);
  CDWordArray m_crTextColors;
  CDWordArray m_crBkColors;
};
