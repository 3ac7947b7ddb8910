// A popup menu whose items are drawn by the program: an icon column, gradient backgrounds and icons
// taken from toolbar resources, in a flat gradient look or a classic look. Every item is owner-drawn
// with its own CMenuItemData; the owner forwards WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR for
// menus that IsKnownMenuHandle recognises:
//
//   BCMenu menu;
//   menu.LoadMenu(IDR_POPUP);            // empty (and FALSE) when the resource is missing
//   menu.LoadIconsFromToolbar(IDR_BAR);  // grows the icon size to the toolbar's buttons
//   BCMenu::SetDrawStyle(1);
//   if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, owner);
//
//   owner: WM_MEASUREITEM -> menu.MeasureItem(mis) when mis->CtlType == ODT_MENU
//          WM_DRAWITEM    -> menu.DrawItem(dis) when IsKnownMenuHandle((HMENU)dis->hwndItem)
//          WM_MENUCHAR    -> BCMenu::HandleMenuChar(ch, flags, BCMenu::FromKnownHandle(menu))
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "skin/windows/MenuItemData.h"

class BCMenu : public CMenu {
 public:
  // Neighbouring separators that RemoveMenu / DeleteMenu by text also take away.
  enum SeparatorRemoval {
    kKeepSeparators = 0,
    kSeparatorBefore = 1,
    kSeparatorAfter = 2,
    kSeparatorsAround = 3
  };

  BCMenu();
  ~BCMenu() override;

  static const CRuntimeClass* GetThisClass();
  const CRuntimeClass* GetRuntimeClass() const;
  static CObject* CreateObject();

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  virtual BOOL LoadMenuId(UINT id);
  // A menu resource of the module that AfxFindResourceHandle names, else of the executable.
  virtual BOOL LoadMenu(LPCSTR name);
  BOOL LoadMenu(UINT id) { return LoadMenuId(id); }
  virtual BOOL DestroyMenu();

  void SetItemIconSize(int cx, int cy);
  SIZE GetItemIconSize() const { return SIZE{m_nIconX, m_nIconY}; }
  // Makes that colour transparent in bitmaps added as icons; returns this menu.
  BCMenu* SetIconMaskColor(COLORREF color);
  void ClearIconMaskColor() { m_bUseMask = FALSE; }
  BOOL LoadIconsFromToolbar(UINT toolbarId);
  // TRUE only when every toolbar loaded.
  BOOL LoadToolbars(const UINT* toolbarIds, int count);
  // The popup at that position (its BCMenu when this menu made it), or null.
  CMenu* GetSubMenu(int position);
  // The popup whose item has that text, searched recursively.
  CMenu* GetSubMenu(const WCHAR* text);
  BCMenu* GetSubBCMenu(const WCHAR* text);
  // Position of a non-popup item with that text, or -1.
  int GetMenuPosition(const WCHAR* text);

  // Item operations; the ANSI forms take program text.
  BOOL AppendODMenu(const WCHAR* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int toolbarId = -1);
  BOOL AppendODMenu(LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int toolbarId = -1);
  BOOL AppendODMenu(const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images, int index);
  BOOL AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int index);
  BOOL InsertODMenu(UINT position, const WCHAR* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                    int toolbarId = -1);
  BOOL InsertODMenu(UINT position, LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                    int toolbarId = -1);
  BOOL InsertODMenu(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images, int index);
  // Replaces text, flags, id and icon of the item at that command id or position (MF_BYPOSITION).
  BOOL ModifyODMenu(UINT item, UINT flags, UINT_PTR newId, const WCHAR* text, int toolbarId = -1);
  // Icons of the item with that command id; a non-null text also replaces its text.
  BOOL ModifyODMenu(const WCHAR* text, UINT_PTR id, int toolbarId);
  BOOL ModifyODMenu(const WCHAR* text, UINT_PTR id, CImageList* images, int index);
  BOOL ModifyODMenu(const WCHAR* text, UINT_PTR id, CBitmap* bitmap);
  BOOL ModifyODMenu(LPCSTR text, UINT_PTR id, int toolbarId);
  // A filled box of the icon size (or `size`, at most the icon size) with a border and an optional
  // hatch: HS_HORIZONTAL to HS_DIAGCROSS, any other value for none.
  BOOL ModifyODMenu(const WCHAR* text, UINT_PTR id, COLORREF fill, COLORREF border, int hatchStyle = -1,
                    const SIZE* size = nullptr);
  // Finds the popup item with that text and gives it the icon index.
  BOOL SetPopupIcon(const WCHAR* popupText, const WCHAR* itemText, int imageIndex);
  // Bitmaps for checked items without an icon; ids below 1 are ignored.
  BOOL SetMenuCheckImages(int uncheckedBitmapId, int checkedBitmapId);
  BCMenu* AddPopup(const WCHAR* text);
  BCMenu* AddPopup(LPCSTR text);
  // Item text by command id (found in sub-menus too) or by position with MF_BYPOSITION.
  BOOL GetMenuText(UINT item, CString& text, UINT flags = MF_BYPOSITION);
  BOOL GetMenuText(UINT item, std::u16string& text, UINT flags = MF_BYPOSITION);
  BOOL SetMenuText(UINT item, const WCHAR* text, UINT flags = MF_BYPOSITION);
  BOOL SetMenuText(UINT item, LPCSTR text, UINT flags = MF_BYPOSITION);
  // Remove hands a popup back; Delete also deletes the popup's menu.
  BOOL RemoveMenu(UINT item, UINT flags);
  BOOL DeleteMenu(UINT item, UINT flags);
  BOOL RemoveMenu(const WCHAR* text, SeparatorRemoval separators);
  BOOL DeleteMenu(const WCHAR* text, SeparatorRemoval separators);
  // 0 or 1: the two embossed renderings of disabled icons.
  void SetDisabledIconMode(int mode) { m_nDisabledIconMode = mode; }
  int GetDisabledIconMode() const { return m_nDisabledIconMode; }

  // Item records of this level, in item order.
  int GetRecordCount() const { return static_cast<int>(m_MenuList.size()); }
  CMenuItemData* GetRecord(int position) const;

  static void SetDrawStyle(int style);
  // The draw style in force: 1 is the flat look.
  static int GetDrawStyle();
  static BOOL IsFlatMenuLook();
  static void SetIcon3DLook(BOOL raised);
  static BOOL GetIcon3DLook();
  static BOOL IsKnownMenu(BCMenu* menu);
  static BOOL IsKnownMenuHandle(HMENU menu);
  // The BCMenu object behind a known handle, or null.
  static BCMenu* FromKnownHandle(HMENU menu);
  static LRESULT HandleMenuChar(UINT nChar, UINT nFlags, BCMenu* menu);
  static int GetOSVersionCode();
  static BOOL IsXpThemedMenu();
  static BOOL IsClassicThemeActive();
  // Each channel c moved to c + f * (255 - c) (c - f * c), truncated; the colour unchanged unless 0 < f <= 1.
  static COLORREF LightenColorBy(COLORREF colour, double f);
  static COLORREF DarkenColorBy(COLORREF colour, double f);
  // The icons of every command that got one.
  static CImageList* GetGlobalImageList();
  // Position of the command's icon in that list, or -1.
  static int GetGlobalImagePosition(UINT_PTR id);

 protected:
  void DrawItemFlat(LPDRAWITEMSTRUCT dis);
  void DrawItemClassic(LPDRAWITEMSTRUCT dis);
  BOOL AppendMenuItem(UINT flags, UINT_PTR id, const WCHAR* text, CImageList* images, int index);
  BOOL InsertMenuItemAt(UINT position, UINT flags, UINT_PTR id, const WCHAR* text, CImageList* images,
                        int index);
  // Rebuilds the records from the real menu when their counts differ.
  void SynchronizeMenu();
  int AddToGlobalImageList(CImageList* images, int index, UINT_PTR id);
  CMenuItemData* FindRecord(UINT item, UINT flags, BCMenu** holder = nullptr, int* position = nullptr);
  CMenuItemData* FindRecordById(UINT_PTR id, BCMenu** holder = nullptr);
  BOOL RemoveOrDelete(UINT item, UINT flags, bool destroy);
  BOOL RemoveOrDeleteByText(const WCHAR* text, SeparatorRemoval separators, bool destroy);
  void RegisterHandle(HMENU menu, BCMenu* object);
  int Pad() const;
  bool OwnsRecord(const CMenuItemData* record) const;
  void DrawIconBoxFlat(CDC& dc, LPDRAWITEMSTRUCT dis, CMenuItemData* record, const RECT& box, bool selected);
  void DrawDisabledIcon(CDC& dc, int position, POINT at);
  void DrawTick(CDC& dc, const RECT& box, UINT itemId, bool selected);

  std::vector<CMenuItemData*> m_MenuList;  // owned
  std::vector<BCMenu*> m_SubMenus;         // popups this menu created; owned
  int m_nIconX = 16;
  int m_nIconY = 15;
  COLORREF m_crMask = 0xC0C0C0;
  BOOL m_bUseMask = FALSE;
  CImageList* m_pTickImages = nullptr;
  BYTE m_bTickShared = 0;
  int m_nTickUnchecked = -1;
  int m_nTickChecked = -1;
  int m_nDisabledIconMode = 0;
  BYTE m_bLoaded = 0;
};
