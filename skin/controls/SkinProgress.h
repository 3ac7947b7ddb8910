// A progress bar painted as a raised, rounded bar in shades of one colour, horizontal or vertical
// (PBS_VERTICAL), with an animated mode in which diagonal stripes run through the whole bar.
// Range, step and position are those of the standard progress bar.
#pragma once

#include "platform/Platform.h"

class CSkinProgress : public CProgressCtrl {
 public:
  // The shades of the bar, in the order of the pens.
  enum Shade { kBase, kLight1, kLight2, kDark1, kDark2, kDarkShadow, kShadowBlend, kShadow, kShadeCount };

  CSkinProgress();
  ~CSkinProgress() override;

  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_crBase; }
  void SetAnimated(BOOL animated);
  BOOL IsAnimated() const { return m_bAnimated; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kAnimationTimer = 100;
  static constexpr UINT kAnimationMs = 25;
  static constexpr int kStripePeriod = 20;

  void BuildShades();
  void DeletePens();
  void Redraw();
  CRect BarRect(const CRect& client, bool vertical) const;
  void PaintBar(HDC dc, const CRect& bar, bool vertical) const;
  void PaintStripes(HDC dc, const CRect& bar, bool vertical) const;

  COLORREF m_crBase;
  COLORREF m_crShades[kShadeCount] = {};
  COLORREF m_crLight3 = 0;  // the face of the bar
  HPEN m_hPens[kShadeCount] = {};
  BOOL m_bAnimated = FALSE;
  int m_nPhase = 0;  // 0 .. kStripePeriod - 1
};
