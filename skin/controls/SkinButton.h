// The push button and check box of every skinned dialog. It takes over an ordinary dialog button,
// turns it owner-drawn and paints it itself: a flat face that shows its edge and a hover colour
// while the mouse is over it, six state colours, an icon or a bitmap beside a centred text, a
// check-box mode that looks pressed while checked, a link opened on click, a drop-down menu, a
// balloon tip and a transparent mode over the parent's background.
#pragma once

#include "platform/Platform.h"
#include "skin/controls/BalloonTip.h"
#include "skin/controls/SkinParentBackground.h"
#include "skin/windows/BCMenu.h"

class CSkinButton : public CButton {
 public:
  // The state colour slots.
  enum StateColor {
    kBackHover = 0,  // while hovered or pressed
    kTextHover = 1,
    kBackNormal = 2,
    kTextNormal = 3,
    kBackFocus = 4,
    kTextFocus = 5,
    kStateColors = 6,
  };
  // Indexes of the face colours and face modes.
  enum FaceState { kFaceFocus = 0, kFaceHover = 1, kFaceNormal = 2 };
  enum ImageAlign { kImageLeft = 0, kImageAbove = 1, kImageRight = 2 };
  // Results of the setters besides 0.
  enum Result { kLoadFailed = 1, kMaskFailed = 2, kBadSlot = 3, kBadAlignment = 4, kBadAmount = 5 };
  static constexpr int kLinkChars = 260;
  // The out icon id (or handle) that asks for a grey copy of the in icon.
  static constexpr int kGreyIconId = -2;
  static inline HICON const kGreyIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));

  CSkinButton();
  ~CSkinButton() override;

  // In image: shown while pressed (in check mode pressed or checked) and, outside check mode, while
  // hovered; otherwise the out image, or the in image when there is none. Out 0 means none.
  int AssignIcons(int inId, int outId = 0);
  int AssignIconHandles(HICON in, HICON out = nullptr);
  int AssignBitmaps(int inId, COLORREF inTransparent, int outId = 0, COLORREF outTransparent = 0);
  int AssignBitmapHandles(HBITMAP in, COLORREF inTransparent, HBITMAP out = nullptr,
                          COLORREF outTransparent = 0);

  // Check mode only (a button created with a check-box style).
  int SetChecked(BOOL checked, BOOL repaint = TRUE);
  BOOL IsChecked() const { return m_bChecked; }

  int SetDefaultColors(BOOL repaint = TRUE);
  int SetStateColor(int slot, COLORREF colour, BOOL repaint = TRUE);
  int GetStateColor(int slot, COLORREF* colour) const;
  // Moves every channel by the same step, cut so that none leaves 0..255: the hue stays.
  int ShadeStateColor(int slot, int amount, BOOL repaint = TRUE);

  int SetFlat(BOOL flat, BOOL repaint = TRUE);
  int SetImageAlignment(int align, BOOL repaint = TRUE);
  int SetDrawBorder(BOOL draw, BOOL repaint = TRUE);
  int SetFlatFocus(BOOL draw, BOOL repaint = TRUE);
  int SetTrackWhenInactive(BOOL track);
  int SetCursorId(int cursorId, BOOL repaint = TRUE);

  void SetTipText(LPCSTR text, BOOL activate = TRUE);
  void SetTipTextId(UINT stringId, BOOL activate = TRUE);
  void ActivateTip(BOOL) {}
  CBalloonTip& GetTip() { return m_tip; }

  // The parent's pixels behind the button are captured again at the next paint.
  int EnableTransparency(BOOL repaint = TRUE);
  // An http, https or mailto link opened on click; anything else is kept but never opened.
  int SetLinkTarget(LPCSTR target);
  LPCSTR GetLinkTarget() const { return m_szLink; }
  int AttachDropMenu(UINT menuId, CWnd* target, int look, UINT toolbarId = 0, int iconWidth = 16,
                     int iconHeight = 15, COLORREF iconMask = 0xC0C0C0, BOOL repaint = TRUE);
  BCMenu& GetDropMenu() { return m_menu; }
  BOOL IsMenuShown() const { return m_bMenuShown; }

  BOOL IsDefaultButton() const { return m_bDefault; }
  BOOL IsCheckMode() const { return m_bCheckMode; }
  BOOL IsHovered() const { return m_bHover; }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual int PaintBackground(CDC* dc, const RECT& rect);
  virtual int PaintBorder(CDC* dc, const RECT& rect);

  // Face look, set directly by owners.
  COLORREF m_crFace[3] = {0xC41010, 0x20C020, 0xC48010};
  // 0 PaintBackground; 1 to 5 raised capsules and bars; 6 a sunk round face; 7 and above gradients.
  BYTE m_nFaceMode[3] = {0, 0, 0};
  // 1 a dark contrast copy of the text one pixel up-left, 2 a light copy; 0 none.
  int m_nTextEffect = 0;
  // With a gradient face, a darker copy painted one pixel down-right first.
  BYTE m_bFaceShadow = 0;

 protected:
  void PreSubclassWindow() override;
  void CancelHover();
  void OnClicked();

  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnCancelMode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
  afx_msg LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
  afx_msg void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
  afx_msg void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // State of the current paint.
  BOOL m_bHover = FALSE;
  BOOL m_bPressed = FALSE;
  BOOL m_bFocus = FALSE;
  BOOL m_bDisabled = FALSE;

 private:
  struct IconImage {
    HICON handle = nullptr;
    int width = 0;
    int height = 0;
  };
  struct BitmapImage {
    HBITMAP handle = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP mask = nullptr;
    COLORREF transparent = 0;
  };

  void Repaint(BOOL repaint);
  void FreeImages();
  void FreeBackground();
  bool IconInfoSize(HICON icon, int* width, int* height) const;
  int StoreBitmap(HBITMAP bitmap, COLORREF transparent, BitmapImage* out);
  bool ShowsInImage() const;
  int FaceIndex() const;
  void PaintFace(CDC* dc, const CRect& rect);
  void PaintShapedFace(CDC* dc, const CRect& rect, int mode, COLORREF colour);
  void PaintEdge(CDC* dc, const CRect& rect);
  void PaintTransparentBack(CDC* dc);
  // Where the image goes; the text rectangle makes room for it.
  CRect PlaceImage(const CRect& client, CRect* text, int width, int height, bool hasText) const;
  void PaintImage(CDC* dc, const CRect& client, CRect* text, bool hasText);
  void PaintText(CDC* dc, CRect text, const CString& caption);
  void DrawTextAt(CDC* dc, const CString& caption, CRect rect, COLORREF colour);

  CBalloonTip m_tip;
  BOOL m_bFlat = TRUE;
  BOOL m_bTransparent = FALSE;
  BOOL m_bDefault = FALSE;
  BOOL m_bCheckMode = FALSE;
  BYTE m_nAlign = kImageLeft;
  BOOL m_bDrawBorder = TRUE;
  BOOL m_bFlatFocus = FALSE;
  COLORREF m_crState[kStateColors] = {};
  HWND m_hMenuTarget = nullptr;
  BOOL m_bMenuShown = FALSE;
  BCMenu m_menu;
  HCURSOR m_hCursor = nullptr;
  SkinParentBackground m_Back;
  BOOL m_bTrackInactive = TRUE;
  BOOL m_bChecked = FALSE;
  int m_nButtonType = 31;
  char m_szLink[kLinkChars + 1] = {};
  IconImage m_icons[2];
  BitmapImage m_bitmaps[2];
};
