// A static text shown as a hyperlink: link, visited and hover colours, underline modes, a hand
// cursor and a tooltip with the target. A click opens the target through the shell; only web and
// mail links are ever opened.
#pragma once

#include "platform/Platform.h"

class CLinkLabel : public CStatic {
 public:
  // Underline modes.
  static constexpr int kUnderlineHover = -1;
  static constexpr int kUnderlineNever = 0;
  static constexpr int kUnderlineAlways = 1;

  CLinkLabel();
  ~CLinkLabel() override;

  void SetLinkUrl(const CString& url);
  CString GetLinkUrl() const { return m_strUrl; }

  // A hover colour of -1 stands for the system highlight colour.
  void SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover = static_cast<COLORREF>(-1));
  COLORREF GetLinkColour() const { return m_crLink; }
  COLORREF GetVisitedColour() const { return m_crVisited; }
  COLORREF GetHoverColour() const { return m_crHover; }

  void SetVisited(BOOL visited = TRUE);
  BOOL GetVisited() const { return m_bVisited; }

  // A null cursor takes the hand cursor.
  void SetLinkCursor(HCURSOR cursor);
  HCURSOR GetLinkCursor() const { return m_hLinkCursor; }

  void SetUnderlineMode(int mode);
  int GetUnderlineMode() const { return m_nUnderline; }

  void SetAutoSize(BOOL autoSize = TRUE);
  BOOL GetAutoSize() const { return m_bAdjustToFit; }

  // Above 32 when the shell took the target; the desktop's opener then runs on a thread of its own,
  // and how it came out is told to this label's window. Anything but an http, https or mailto link
  // is refused with SE_ERR_NOASSOC and never reaches the shell.
  HINSTANCE OpenUrl(LPCSTR target, int showCommand);

  // The text of the error box for a shell result code.
  static CString ErrorText(int code);

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  BOOL IsHovering() const { return m_bOverControl; }

 protected:
  void PreSubclassWindow() override;

  afx_msg void OnClicked();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  // How the desktop's opener came out: wParam TRUE when a program took the link.
  afx_msg LRESULT OnOpened(WPARAM taken, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kToolId = 1;
  // Posted to the label by the opener's thread.
  static constexpr UINT kOpenedMessage = WM_APP + 10010;
  static constexpr int kHoverPollMs = 100;

  void PositionWindow();
  void SetDefaultCursor();
  void ReportError(int code);
  COLORREF TextColour() const;

  COLORREF m_crLink = RGB(0, 0, 0xEE);
  COLORREF m_crVisited = RGB(0x55, 0x1A, 0x8B);
  COLORREF m_crHover = RGB(0xFF, 0, 0);
  BOOL m_bOverControl = FALSE;
  BOOL m_bVisited = FALSE;
  // A click's opener has not come out yet: further clicks start none.
  BOOL m_bOpening = FALSE;
  int m_nUnderline = kUnderlineHover;
  BOOL m_bAdjustToFit = TRUE;
  CString m_strUrl;
  CFont m_UnderlineFont;
  CFont m_StdFont;
  HCURSOR m_hLinkCursor = nullptr;
  CToolTipCtrl m_ToolTip;
  UINT_PTR m_nTimerID = 100;
};
