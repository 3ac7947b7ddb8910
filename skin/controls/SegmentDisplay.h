// A static control that shows its text as seven-segment digits, like a clock or counter: digits,
// '-', '.' and ':' are pen strokes sized from the control's height, with the unlit segments of each
// digit drawn dimmed.
#pragma once

#include "platform/Platform.h"

class CSegmentDisplay : public CStatic {
 public:
  // Glyph codes: one bit per segment, and three special figures.
  enum : int {
    kTop = 0x80,
    kUpperRight = 0x40,
    kLowerRight = 0x20,
    kBottom = 0x10,
    kLowerLeft = 0x08,
    kUpperLeft = 0x04,
    kMiddle = 0x02,
    kPoint = 256,
    kColon = 257,
    kGhost = 999,
  };

  CSegmentDisplay();
  ~CSegmentDisplay() override;

  // Stores the text and repaints without erasing.
  void SetText(LPCSTR text);
  const CString& GetText() const { return m_strText; }
  // -1 picks the system's face colour.
  void SetBkColor(COLORREF color);
  // -1 picks the system's button text colour.
  void SetSegmentColor(COLORREF color);
  void SetGhostColor(COLORREF color);
  CSegmentDisplay& ShowGhostSegments(BOOL show);
  // The current time through the time format `format`.
  void ShowTime(LPCSTR format);
  void Refresh();

  // The code drawn for a character; 0 (nothing) for characters without a figure.
  static int GlyphCode(char ch);

 protected:
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
  afx_msg void OnPaint();
  void DrawGlyph(CDC* dc, int code, int x);
  DECLARE_MESSAGE_MAP()

 private:
  void ComputeMetrics();

  BYTE m_bShowGhost = 1;
  BYTE m_bMetricsSet = 0;
  BYTE m_bCustomGhost = 0;
  CString m_strText = "0";
  CRect m_rcClient;
  int m_nPenWidth = 1;
  int m_nSegLength = 1;     // L
  int m_nSegThickness = 1;  // T
  COLORREF m_crBack = RGB(0, 0, 0);
  HBRUSH m_hBackBrush = nullptr;
  COLORREF m_crSegment = RGB(0, 255, 0);
  COLORREF m_crGhost = RGB(0, 0, 0);
};
