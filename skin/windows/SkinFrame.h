// The window-frame skin: hooks a dialog, makes its non-client area a 33-pixel
// caption with thin borders, paints them from the skin settings, runs its own
// caption buttons and window states, and reports close and menu clicks to its dialog.
#pragma once

#include "imaging/TransBitmap.h"
#include "platform/Platform.h"
#include "skin/windows/SkinFrameGeometry.h"
#include "skin/windows/SubclassWnd.h"

class BCMenu;

class CSkinFrame : public CSubclassWnd {
 public:
  // Button indexes of DrawButton and GetButtonRect.
  enum Button { kButtonClose = 0, kButtonMaximise = 1, kButtonMinimise = 2, kButtonMenu = 4 };
  enum ButtonState { kStateNormal = 0, kStateHover = 1, kStatePressed = 2 };
  enum WindowState { kNormal = 0, kMaximised = 1, kMinimised = 2 };

  // lParam of the frame notification.
  static constexpr LPARAM kNotifyClose = 1;
  static constexpr LPARAM kNotifyMenu = 2;
  static constexpr LPARAM kNotifyAbout = 3;
  static constexpr LPARAM kNotifySkin = 4;
  // The colour a notify-owner frame paints its outer edge in, for the window's colour key to cut.
  static constexpr COLORREF kEdgeKey = 0x00FE00;

  CSkinFrame();
  ~CSkinFrame() override;

  BOOL InitSkin(LPCSTR pszText);
  BOOL AttachDialog(CWnd* pDlg);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Painting.
  void PaintFrame();
  void Repaint() { PaintFrame(); }
  void PaintBorders(CDC* pDC, int W, int H, BOOL bInactive);
  void DrawButton(CDC* pDC, int nButton, int nState);
  void DrawCaptionButton(CDC* pDC, int nFace, int nState);
  void DrawButtonFace(CDC* pDC, int x, int y, int cx, int cy, COLORREF cr, int nStyle, BOOL bInactive);
  CRect GetButtonRect(int nButton) const;

  // The bitmap skin (nothing switches it on).
  void PaintCaptionStrip(CDC* pDC, int W, BOOL bInactive);
  void PaintBottomStrip(CDC* pDC, int W, int H, BOOL bInactive);
  void PaintLeftSide(CDC* pDC, int H, BOOL bInactive);
  void PaintRightSide(CDC* pDC, int W, int H, BOOL bInactive);
  void TileClientBitmap(CDC* pDC);
  // A region handle that the caller owns.
  HRGN GetFrameRegion();

  int GetWindowState() const { return m_nState; }
  int GetHoverZone() const { return m_nHover; }
  int GetPressedZone() const { return m_nPressed; }
  BOOL IsSkinActive() const { return m_bSkinActive; }
  BOOL IsWindowActive() const { return m_bActive; }
  const CString& GetCaptionText() const { return m_strCaption; }
  // Hit-testing in window coordinates (relative to the window rectangle).
  int HitTestWindowPoint(int x, int y) const;

  BYTE m_bNotifyOwner = 0;
  BYTE m_bCloseDisabled = 0;

 protected:
  int OnNcHitTest(POINT ptScreen) const;
  void OnNcMouseMove(int nHit, POINT pt);
  void OnNcLButtonDown(int nHit, POINT pt);
  void OnNcLButtonUp(int nHit, POINT pt);
  void OnNcLButtonDblClk(int nHit, POINT pt);
  void OnNcRButtonDown(int nHit, POINT pt);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  void OnSysCommand(WPARAM wParam, LPARAM lParam);
  void OnSizeMessage();
  void ShowSystemMenu(int x, int y);
  void ShowWindowMenu(int x, int y);
  void MaximizeWindow();
  void RestoreWindow();
  void MinimizeWindow();
  void SendFrameNotify(LPARAM lParam);
  void SendCloseCommand();
  LRESULT OnSystemMenuItem(UINT message, WPARAM wParam, LPARAM lParam, BOOL* pHandled);
  skinframe::HitLayout Layout(int W, int H) const;
  void PlaceCells();
  void PaintCaption(HDC hdc, int W, BOOL bInactive);
  void PaintCaptionText(HDC hdc, int W, BOOL bInactive);
  void PaintCaptionIcon(HDC hdc);
  int ButtonState(int nHit) const;

  CString m_strCaption;
  CTransBitmap m_bmpCaption;
  CTransBitmap m_bmpLeft;
  CTransBitmap m_bmpRight;
  CTransBitmap m_bmpBottom;
  CTransBitmap m_bmpSpare;
  CTransBitmap m_bmpClient;
  int m_nLastHover = 0;
  int m_nHover = 0;
  int m_nPressed = 0;
  int m_nCaptionTile[2] = {76, 95};
  int m_nLeftTile[2] = {33, 45};
  int m_nRightTile[2] = {33, 43};
  int m_nBottomTile[2] = {0, 57};
  CRect m_rcCells[skinframe::kCellCount];
  CRect m_rcRestore;
  int m_nState = kNormal;
  int m_nStateBeforeMin = kNormal;
  int m_bResizable = 0;
  int m_bMinBox = 0;
  int m_bMaxBox = 0;
  int m_nCaptionHeight = skinframe::kCaptionHeight;
  int m_nLeftBorder = skinframe::kLeftBorder;
  int m_nRightBorder = skinframe::kRightBorder;
  int m_nBottomBorder = skinframe::kBottomBorder;
  int m_nTextLeft = 70;
  int m_nTextTop = 0;
  COLORREF m_crRegionKey = 0;
  int m_bRegionMode = 0;
  int m_bSkinActive = 0;
  int m_bActive = 0;
  BCMenu* m_pSysMenu = nullptr;  // while the system menu is open
};

// A colour kept as "red green blue" in a settings file; an empty value gives the default.
COLORREF ReadIniColor(LPCSTR section, LPCSTR key, LPCSTR file, COLORREF def);
