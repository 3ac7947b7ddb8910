// The skinned tab control of the main windows: owns up to sixteen page dialogs created as its
// children, shows the page of the current tab and hides the others, and paints its tabs itself
// with gradient faces or per-tab bitmaps, an image-list icon and a text in its own font.
#pragma once

#include "platform/Platform.h"
#include "skin/controls/SkinOwnedBitmap.h"

class CBaseTabCtrl : public CTabCtrl {
 public:
  static constexpr int kMaxPages = 16;

  // Text effects.
  static constexpr int kTextPlain = 0;
  static constexpr int kTextOutlined = 1;  // a copy in the text colour, the text in white or yellow
  // Values above 1: a black copy at (-1, -1) and the text in the text colour.

  CBaseTabCtrl();
  ~CBaseTabCtrl() override;

  // FALSE once sixteen pages exist. The page object stays the caller's; its window becomes a
  // hidden child of the tab control made from the template.
  BOOL AppendPage(LPCSTR text, CDialog* page, UINT templateId, int image = -1, HBITMAP normal = nullptr,
                  HBITMAP selected = nullptr);
  BOOL ShowPage(int index);
  BOOL UpdateAllPages(BOOL save);
  CDialog* GetPage(int index) const;
  int GetPageCount() const { return m_nPageCount; }
  int GetCurrentPage() const { return m_nCurrentPage; }

  BOOL SetImageList(CImageList* list);
  BOOL RefreshImageList();

  // Takes the handle over; a bitmap whose size cannot be read is deleted and FALSE returned.
  BOOL SetBackgroundBitmap(HBITMAP bitmap);
  BOOL LoadBackgroundBitmap(UINT id);
  void FreeBackgroundBitmap();

  CBaseTabCtrl& SetBackColor(COLORREF colour);
  CBaseTabCtrl& SetTabTextColor(COLORREF colour);
  CBaseTabCtrl& SetSelectedColor(COLORREF colour);
  CBaseTabCtrl& SetNormalColor(COLORREF colour);
  CBaseTabCtrl& SetTextOffsetX(int offset);
  CBaseTabCtrl& SetTextOffsetY(int offset);
  // The font object takes the handle over.
  CBaseTabCtrl& AttachFont(HFONT font);
  CBaseTabCtrl& SetFontIndirect(const LOGFONT* lf);

  // Look set directly by owners before the pages are appended.
  COLORREF m_crSelected = RGB(0x62, 0x62, 0x00);
  COLORREF m_crNormal = RGB(0x20, 0x40, 0xC0);
  int m_nGradientStyle = 10;
  int m_nTextEffect = kTextPlain;
  COLORREF m_crText = RGB(0x00, 0x00, 0xFF);
  COLORREF m_crBack = RGB(0xE7, 0xEC, 0xF7);
  int m_nTextOffsetX = 3;
  int m_nTextOffsetY = 3;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnFocusChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Page {
    CDialog* window = nullptr;
    UINT templateId = 0;
    HBITMAP normal = nullptr;
    HBITMAP selected = nullptr;
  };

  void PlacePage(int index);
  void FitLabels();
  void PaintTab(HDC dc, int index, int selected);
  void PaintTabFace(HDC dc, RECT r, bool selected, HBITMAP bitmap);
  BOOL BackgroundChanged(bool taken);
  void PaintLineTab(HDC dc, const RECT& r, bool selected);
  void PaintTabText(HDC dc, const RECT& r, const char* text, bool selected);
  void PaintTabImage(HDC dc, RECT r, int image);

  int m_nPageCount = 0;
  int m_nCurrentPage = 0;
  Page m_pages[kMaxPages];
  CImageList* m_pImageList = nullptr;
  SkinOwnedBitmap m_background;
  CFont m_font;
  int m_nPaddingX = 6;  // the tab control's own until a label needs more
};
