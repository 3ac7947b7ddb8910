// CToolBar: the buttons and button images of a TOOLBAR resource. The bar is a plain child window that
// is meant to stay hidden (menus read their icons through it): it neither draws nor takes input.
#pragma once

#include <vector>

#include "platform/afx/Wnd.h"

#define TBBS_BUTTON 0x0000u
#define TBBS_SEPARATOR 0x0001u
#define CBRS_ALIGN_TOP 0x1000u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0800u
#define CBRS_TOP (CBRS_ALIGN_TOP | 0x0400u)  // aligned top, border at the bottom
#define AFX_IDW_TOOLBAR 0xE800u

class PLATFORM_API CToolBar : public CWnd {
 public:
  CToolBar() = default;
  ~CToolBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  // Buttons from the RT_TOOLBAR data (button size image + 7 each way), then the BITMAP of the same
  // name with the button colours mapped to the system's. FALSE when either is missing.
  BOOL LoadToolBar(LPCSTR name);
  BOOL LoadToolBar(UINT id) { return LoadToolBar(MAKEINTRESOURCE(id)); }
  // Buttons with those ids; 0 makes a separator. Images are numbered over the buttons only.
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(SIZE button, SIZE image);
  BOOL LoadBitmap(LPCSTR name);

  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  SIZE GetButtonSize() const { return m_sizeButton; }
  SIZE GetImageSize() const { return m_sizeImage; }
  // The button images side by side, owned by the bar.
  HBITMAP GetBitmap() const { return m_hBitmap; }

 protected:
  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = -1;
  };
  std::vector<Button> m_buttons;
  SIZE m_sizeButton{23, 22};
  SIZE m_sizeImage{16, 15};
  HBITMAP m_hBitmap = nullptr;
};

// A bitmap resource with black, dark grey, light grey and white replaced by the system's button
// text, shadow, face and highlight colours, as toolbar images are shown; null when missing.
PLATFORM_API HBITMAP AfxLoadSysColorBitmap(HINSTANCE module, LPCSTR name);
