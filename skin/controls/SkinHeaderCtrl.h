// The list's column header painted from two bitmap strips, with an embossed centred text.
#pragma once

#include "platform/Platform.h"
#include "platform/afx/HeaderCtrl.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
 public:
  CSkinHeaderCtrl() = default;

  // 0: band, edges from the 1-pixel strip and face from the 4-pixel one; anything else the other
  // way round (the program's pages use 1).
  int m_nLook = 0;

  // Called for every column while painting, after its face; draws nothing here.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);

  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);

 private:
  void PaintColumn(CDC& dc, CDC& strip, CBitmap* edge, CBitmap* face, int index, const CRect& r, bool first);
  CBitmap m_wide;
  CBitmap m_narrow;
  CFont m_font;  // the column text's, made at the first paint
};
