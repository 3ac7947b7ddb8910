// The base of the kit's dialogs: a tiled background bitmap, moving the window by dragging its
// client area, and whole-window alpha or a colour key through layered windows.
#pragma once

#include "platform/Platform.h"

using PFN_SetLayeredWindowAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);

// Bound at run time so that the program still starts where the call is missing.
extern PFN_SetLayeredWindowAttributes g_pfnSetLayeredWindowAttributes;

class CSkinDialog : public CDialog {
 public:
  static constexpr int kSizeToBitmap = 4;  // background mode: the window takes the bitmap's size
  static constexpr int kDefaultGradientStyle = 22;
  static constexpr COLORREF kDefaultGradientColor = 0xFF3737;

  CSkinDialog();
  CSkinDialog(UINT nIDTemplate, CWnd* pParent);
  CSkinDialog(LPCSTR lpszTemplateName, CWnd* pParent);
  ~CSkinDialog() override;

  // A bitmap that fails to load leaves the plain background and still counts as success.
  BOOL LoadBackground(UINT nID);
  BOOL LoadBackgroundFile(LPCSTR pszPath);
  // Takes ownership of the handle; null removes the background.
  BOOL SetBackgroundBitmap(HBITMAP hBitmap);
  void SetBackgroundMode(int nMode);
  CSkinDialog& AllowDragMove(BOOL bAllow);
  BOOL SetWindowAlpha(BYTE nAlpha);
  BOOL SetColorKey(COLORREF crKey, BOOL bOn);

  HBITMAP GetBackgroundBitmap() const { return m_hBackground; }
  BOOL IsDragMoveAllowed() const { return m_bDragMove; }

  // Effects library only: the erase gradient shown while no background bitmap is set.
  int m_nBkGradientStyle = kDefaultGradientStyle;
  COLORREF m_crBkGradient = kDefaultGradientColor;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Escape in a page (a child dialog) leave it shown, the focus where it was.
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void InitSkinDialog();
  void FreeBackground();
  BOOL SetLayered(BOOL bOn, COLORREF crKey, BYTE nAlpha, DWORD dwFlags);
  void TileBackground(HDC hdc) const;

  BOOL m_bDragMove = TRUE;
  HBITMAP m_hBackground = nullptr;
  UINT m_nBackWidth = 0;
  UINT m_nBackHeight = 0;
  int m_nBackMode = 0;
};
