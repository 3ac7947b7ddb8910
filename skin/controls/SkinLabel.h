// The static text of the skinned dialogs: paints its own background (fill colour, raised bar,
// tiled bitmap, banded gradient or a two-colour gradient), draws its text in its own colour and
// font, can flash, rotate and highlight its text, and reports or opens clicks. A group box bound
// to a label is painted by the label. Every setter returns the label so calls can be chained.
#pragma once

#include "platform/Platform.h"
#include "skin/controls/SkinOwnedBitmap.h"

class CSkinLabel : public CStatic {
 public:
  static constexpr UINT_PTR kFlashTimer = 1;
  static constexpr UINT kTextFlashMs = 750;
  static constexpr UINT kBackFlashMs = 500;
  // Notification code of a click sent to the parent in WM_NOTIFY.
  static constexpr UINT kClickNotify = 0x8200;

  enum FlashKind { kFlashNone = 0, kFlashText = 1, kFlashBack = 2 };

  CSkinLabel();
  ~CSkinLabel() override;

  virtual CSkinLabel& SetFillColor(COLORREF colour);
  virtual CSkinLabel& SetForeColor(COLORREF colour);
  virtual CSkinLabel& SetCaption(const CString& text);
  virtual CSkinLabel& SetBold(BOOL bold);
  virtual CSkinLabel& SetFaceName(const CString& face);
  virtual CSkinLabel& SetUnderline(BOOL underline);
  virtual CSkinLabel& SetItalic(BOOL italic);
  virtual CSkinLabel& SetCharHeight(int height);
  virtual CSkinLabel& SetSunkenEdge(BOOL sunken);
  virtual CSkinLabel& SetFrame(BOOL frame);
  virtual CSkinLabel& SetTransparentBack(BOOL transparent);
  virtual CSkinLabel& StartTextFlash(BOOL start);
  virtual CSkinLabel& StartBackFlash(BOOL start);
  virtual CSkinLabel& SetHyperlink(BOOL notify, BOOL openLink);
  virtual CSkinLabel& SetHyperlinkCursor(HCURSOR cursor);
  virtual CSkinLabel& SetTextHighlight(BOOL on, int direction);
  virtual CSkinLabel& SetTextAngle(int degrees, BOOL rotated);
  // A plain (style 0) background becomes a gradient from the fill colour at the left edge to
  // `second` at the right edge.
  virtual CSkinLabel& SetGradientFill(BOOL on, COLORREF second);

  BOOL LoadBackgroundBitmap(UINT id);
  BOOL LoadBackgroundFile(LPCSTR path);
  // Takes the handle over; a bitmap whose size cannot be read is deleted and FALSE returned.
  BOOL SetBackgroundBitmap(HBITMAP bitmap);
  void FreeBackgroundBitmap();

  // Paints what the label shows under its text (nothing when its back is transparent) into dc, in
  // client coordinates: owners read from it the colours their texts stand on.
  void PaintBackgroundInto(HDC dc);

  COLORREF GetFillColor() const { return m_crFill; }
  COLORREF GetForeColor() const { return m_crText; }
  const LOGFONT& GetLogFont() const { return m_lf; }
  BOOL IsFlashPhaseOn() const { return m_bFlashPhase; }
  int GetFlashKind() const { return m_nFlashKind; }
  HBITMAP GetBackgroundBitmap() const { return m_background.handle(); }

  // Look set directly by owners: 0 plain fill, 1 to 6 a raised bar, 7 and above that gradient style.
  int m_nGradientStyle = 0;
  // The switch owners turn on with a gradient style: the gradient gets a shadow one pixel
  // down-right (black, or the fill colour for style 57).
  BYTE m_bGradientShadow = 0;
  // When set, m_nFormat is the DrawText format instead of the one derived from the style.
  BYTE m_bExplicitFormat = 0;
  int m_nFormat = 0;
  // Text drawn 6 pixels lower in fixed shades; no setter turns it on.
  int m_nRaisedText = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSysColorChange();
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void RebuildFont();
  void Redraw();
  CSkinLabel& StartFlash(BOOL start, int kind, UINT periodMs);
  void StopFlashTimer();
  BOOL BackgroundChanged(bool taken);
  void PaintBackground(HDC dc, const RECT& r);
  void PaintBitmap(HDC dc, const RECT& r);
  void PaintGradient(HDC dc, const RECT& r, COLORREF fill);
  void PaintTwoColourGradient(HDC dc, const RECT& r, COLORREF fill);
  void PaintText(HDC dc, const RECT& r);
  UINT TextFormat(const CString& text) const;
  bool BackFlashSwapped() const;

  COLORREF m_crFill;
  HBRUSH m_hFillBrush = nullptr;
  COLORREF m_crText;
  HBRUSH m_hFaceBrush = nullptr;
  LOGFONT m_lf{};
  HFONT m_hFont = nullptr;
  BOOL m_bFlashPhase = FALSE;
  BOOL m_bFlashTimer = FALSE;
  int m_nFlashKind = kFlashNone;
  BOOL m_bNotify = TRUE;
  BOOL m_bOpenLink = FALSE;
  BOOL m_bTransparent = FALSE;
  HCURSOR m_hCursor = nullptr;
  BOOL m_bHighlight = FALSE;
  int m_nHighlightDirection = 0;
  BOOL m_bRotated = FALSE;
  SkinOwnedBitmap m_background;
  BOOL m_bGradientFill = FALSE;
  COLORREF m_crGradientEnd = 0;
};
