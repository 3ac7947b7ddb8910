// Owner-drawn menus: loading from a menu resource, icons from a toolbar, choosing by mouse and keyboard
// through a real popup, menu characters, and the pixels of both looks.
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/platform/FreshProcess.h"
#include "SkinTestSupport.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "resources/skintest-menu/SkinTestMenuIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/windows/BCMenu.h"

namespace {

// The owner of the tracked popups: it forwards the owner-draw messages to the menu under test, as the
// skinned button does, and can act once the popup is on screen.
struct Owner {
  static constexpr UINT kActNow = WM_APP + 5;
  static BCMenu* menu;
  static std::function<void()> onPopup;
  static std::vector<UINT> commands;

  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
      case WM_MEASUREITEM:
        if (menu != nullptr) menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(l));
        return TRUE;
      case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(l);
        if (menu != nullptr && BCMenu::IsKnownMenuHandle(reinterpret_cast<HMENU>(dis->hwndItem)))
          menu->DrawItem(dis);
        return TRUE;
      }
      case WM_MENUCHAR: {
        auto popup = reinterpret_cast<HMENU>(l);
        if (!BCMenu::IsKnownMenuHandle(popup)) break;
        return BCMenu::HandleMenuChar(LOWORD(w), HIWORD(w), BCMenu::FromKnownHandle(popup));
      }
      case WM_INITMENUPOPUP:
        // The popup window comes after this message; act once the loop runs.
        if (onPopup) PostMessageA(h, kActNow, 0, 0);
        return 0;
      case kActNow:
        if (onPopup) {
          auto run = onPopup;
          onPopup = nullptr;
          run();
          if (::testing::Test::HasFatalFailure()) EndMenu();
        }
        return 0;
      case WM_COMMAND:
        commands.push_back(LOWORD(w));
        return 0;
      default:
        break;
    }
    return DefWindowProcA(h, m, w, l);
  }
};
BCMenu* Owner::menu = nullptr;
std::function<void()> Owner::onPopup;
std::vector<UINT> Owner::commands;

UINT TypeOf(const CMenu& menu, int position) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  EXPECT_TRUE(GetMenuItemInfoA(menu.m_hMenu, static_cast<UINT>(position), TRUE, &info));
  return info.fType;
}

class BCMenuTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    skintest::UseTestResources("skintest-menu");
    WNDCLASSA wc{};
    wc.lpfnWndProc = Owner::Proc;
    wc.lpszClassName = "BCMenuTestOwner";
    RegisterClassA(&wc);
  }

  void SetUp() override {
    BCMenu::SetDrawStyle(1);
    BCMenu::SetIcon3DLook(TRUE);
    owner = CreateWindowExA(0, "BCMenuTestOwner", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    Owner::menu = &menu;
    Owner::commands.clear();
  }
  void TearDown() override {
    Owner::menu = nullptr;
    Owner::onPopup = nullptr;
    DestroyWindow(owner);
    skintest::DrainQueue();
  }

  BCMenu* Popup() {
    return BCMenu::FromKnownHandle(menu.GetSubMenu(0) ? menu.GetSubMenu(0)->m_hMenu : nullptr);
  }

  // Tracks the first popup; `whileOpen` runs once it is on screen.
  UINT Track(std::function<void(HMENU)> whileOpen, UINT flags = TPM_RETURNCMD) {
    HMENU popup = Popup()->m_hMenu;
    Owner::onPopup = [popup, whileOpen] { whileOpen(popup); };
    return static_cast<UINT>(TrackPopupMenu(popup, flags, 60, 60, 0, owner, nullptr));
  }

  static void Keys(const std::vector<UINT>& vks) {
    for (UINT vk : vks) {
      TestInputKey(vk, true);
      TestInputKey(vk, false);
    }
  }

  HWND owner = nullptr;
  BCMenu menu;

  void ToolbarIconsBeforeTheList();
  void ItemPixelsOfBothLooksChecks();
};


// While the process-wide icon list does not exist yet.
TEST_F(BCMenuTest, ToolbarIconsGrowTheIconSizeBeforeTheListIsMade) {
  InAFreshProcess([this] { ToolbarIconsBeforeTheList(); });
}

void BCMenuTest::ToolbarIconsBeforeTheList() {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  EXPECT_EQ(menu.GetItemIconSize().cx, 16);
  EXPECT_EQ(menu.GetItemIconSize().cy, 15);
  ASSERT_EQ(BCMenu::GetGlobalImageList(), nullptr);
  ASSERT_TRUE(menu.LoadIconsFromToolbar(IDR_TOOLBAR));
  EXPECT_EQ(menu.GetItemIconSize().cx, 20);
  EXPECT_EQ(menu.GetItemIconSize().cy, 18);
  CImageList* images = BCMenu::GetGlobalImageList();
  ASSERT_NE(images, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*images, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 18);

  // Each command of the toolbar that the menu has gets its button's image; the flat raised look adds a
  // faded and a shadow copy after each.
  const struct {
    UINT id;
    COLORREF centre;
  } icons[] = {{ID_OPEN, RGB(255, 0, 0)}, {ID_SAVE, RGB(0, 160, 0)}, {ID_ABOUT, GetSysColor(COLOR_BTNFACE)}};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 20, 18);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, surface);
  for (const auto& icon : icons) {
    int pos = BCMenu::GetGlobalImagePosition(icon.id);
    ASSERT_GE(pos, 0) << icon.id;
    ImageList_Draw(*images, pos, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(dc, 10, 9), icon.centre) << icon.id;
    EXPECT_EQ(GetPixel(dc, 19, 17), RGB(0, 0, 255)) << icon.id << ": the whole 20 x 18 button";
    EXPECT_EQ(BCMenu::GetGlobalImagePosition(icon.id) % 3, 0) << "icon, faded, shadow";
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  EXPECT_EQ(BCMenu::GetGlobalImagePosition(ID_SAVEALL), -1);

  BCMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetRecord(0)->m_nIconPos, BCMenu::GetGlobalImagePosition(ID_OPEN));
  EXPECT_EQ(popup->GetRecord(1)->m_nIconPos, -1);
  EXPECT_EQ(popup->GetRecord(2)->m_nIconPos, BCMenu::GetGlobalImagePosition(ID_SAVE));
}

TEST_F(BCMenuTest, LoadsEveryLevelAsOwnerDrawnRecords) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  EXPECT_EQ(menu.GetRecord(0)->m_nFlags, static_cast<UINT>(MF_BYPOSITION | MF_POPUP));
  EXPECT_FALSE(TypeOf(menu, 0) & MF_OWNERDRAW) << "the top level shows plain text";
  EXPECT_EQ(menu.GetSubMenu(1), nullptr);

  BCMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, menu.GetSubMenu(0)) << "the popup's own BCMenu";
  const struct {
    const char16_t* text;
    UINT id;
    UINT flags;
  } items[] = {
      {u"打开(&O)\tCtrl+O", ID_OPEN, 0},
      {u"Save all", ID_SAVEALL, 0},
      {u"保存(&S)", ID_SAVE, 0},
      {u"禁用(&D)", ID_DISABLED, MF_GRAYED},
      {u"选中(&C)", ID_CHECKED, MF_CHECKED},
      {u"", 0, MF_SEPARATOR},
      {u"更多(&M)", 0, MF_POPUP},
  };
  ASSERT_EQ(popup->GetRecordCount(), 7);
  ASSERT_EQ(popup->GetMenuItemCount(), 7u);
  for (int i = 0; i < 7; ++i) {
    CMenuItemData* r = popup->GetRecord(i);
    EXPECT_EQ(r->m_szMenuText, items[i].text) << i;
    EXPECT_EQ(r->m_nFlags & ~static_cast<UINT>(MF_OWNERDRAW), items[i].flags) << i;
    if (!(items[i].flags & MF_POPUP)) {
      EXPECT_EQ(r->m_nID, items[i].id) << i;
    }
    EXPECT_TRUE(TypeOf(*popup, i) & MF_OWNERDRAW) << i;
  }
  // The last popup ends the template: its level and every open one close with it.
  BCMenu* more = BCMenu::FromKnownHandle(reinterpret_cast<HMENU>(popup->GetRecord(6)->m_nID));
  ASSERT_NE(more, nullptr);
  ASSERT_EQ(more->GetRecordCount(), 2);
  EXPECT_EQ(more->GetRecord(1)->m_szMenuText, u"帮助(&H)");
  CString text;
  EXPECT_TRUE(menu.GetMenuText(ID_ABOUT, text, MF_BYCOMMAND)) << "found in the nested level";
  EXPECT_EQ(text, CString("关于(&A)"));

  HMENU handles[] = {menu.m_hMenu, popup->m_hMenu, more->m_hMenu};
  for (HMENU h : handles) EXPECT_TRUE(BCMenu::IsKnownMenuHandle(h));
  EXPECT_TRUE(BCMenu::IsKnownMenu(&menu));
  EXPECT_TRUE(menu.DestroyMenu());
  for (HMENU h : handles) {
    EXPECT_FALSE(BCMenu::IsKnownMenuHandle(h));
    EXPECT_FALSE(IsMenu(h));
  }
  EXPECT_EQ(menu.GetSubMenu(0), nullptr);
}

TEST_F(BCMenuTest, MissingResourcesLeaveTheMenuEmptyAndTheItemsWithoutIcons) {
  EXPECT_FALSE(menu.LoadMenu(999));
  EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
  EXPECT_EQ(menu.GetSubMenu(0), nullptr) << "owners show nothing";

  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  int before = BCMenu::GetGlobalImageList() ? BCMenu::GetGlobalImageList()->GetImageCount() : 0;
  EXPECT_FALSE(menu.LoadIconsFromToolbar(IDR_NOBITMAP));
  EXPECT_FALSE(menu.LoadIconsFromToolbar(skintest::kMissingId));
  EXPECT_EQ(Popup()->GetRecord(1)->m_nIconPos, -1);
  EXPECT_EQ(BCMenu::GetGlobalImageList() ? BCMenu::GetGlobalImageList()->GetImageCount() : 0, before);
  const UINT both[] = {IDR_TOOLBAR, skintest::kMissingId};
  EXPECT_FALSE(menu.LoadToolbars(both, 2)) << "TRUE only when every toolbar loads";
}

TEST_F(BCMenuTest, MenuCharactersFindTheItemWithThatAmpersand) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  BCMenu* popup = Popup();
  const struct {
    UINT ch, flags;
    BCMenu* in;
    LRESULT expect;
  } cases[] = {
      {'s', MF_POPUP, popup, MAKELRESULT(2, MNC_EXECUTE)},  // not "Save all", which has no ampersand
      {'S', MF_POPUP, popup, MAKELRESULT(2, MNC_EXECUTE)},
      {'o', MF_POPUP, popup, MAKELRESULT(0, MNC_EXECUTE)},
      {'m', MF_POPUP, popup, MAKELRESULT(6, MNC_EXECUTE)},
      {'z', MF_POPUP, popup, 0},
      {'s', 0, popup, 0},  // only popup menus
      {'s', MF_POPUP, nullptr, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BCMenu::HandleMenuChar(c.ch, c.flags, c.in), c.expect)
        << static_cast<char>(c.ch) << " " << c.flags;

  // An item appended behind the records' back gets a record first.
  ASSERT_TRUE(::AppendMenuA(popup->m_hMenu, MF_STRING, 320, "新建(&N)"));
  EXPECT_EQ(BCMenu::HandleMenuChar('n', MF_POPUP, popup), MAKELRESULT(7, MNC_EXECUTE));
  ASSERT_EQ(popup->GetRecordCount(), 8);
  EXPECT_EQ(popup->GetRecord(7)->m_nID, 320u);
  EXPECT_TRUE(TypeOf(*popup, 7) & MF_OWNERDRAW);
  EXPECT_EQ(popup->GetRecord(2)->m_szMenuText, u"保存(&S)") << "the others keep their records";
}

TEST_F(BCMenuTest, PopupChosenByMouseIsDrawnByTheMenu) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  ASSERT_TRUE(menu.LoadIconsFromToolbar(IDR_TOOLBAR));
  RECT item{};
  UINT chosen = Track([&](HMENU popup) {
    ASSERT_TRUE(GetMenuItemRect(owner, popup, 2, &item));
    HWND window = FindWindowA(MENU_POPUP_CLASS, nullptr);
    UpdateWindow(window);
    PlatformSaveWindowPng(window, skintest::ArtifactPath("bcmenu-flat.png").c_str());
    // The icon column of the first item shows its icon, faded while the item is not selected.
    RECT first{};
    GetMenuItemRect(owner, popup, 0, &first);
    POINT p{first.left + 1 + (27 - 1 - 1 - 20) / 2 + 10, first.top + 12};
    ScreenToClient(window, &p);
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(255, 76, 76));
    // The menu adds the arrow of the item with a submenu after the owner drew it.
    RECT more{};
    GetMenuItemRect(owner, popup, 6, &more);
    POINT arrow{more.right - 8 - 2, (more.top + more.bottom) / 2};
    ScreenToClient(window, &arrow);
    EXPECT_EQ(GetPixel(dc, arrow.x, arrow.y), GetSysColor(COLOR_MENUTEXT));
    ReleaseDC(window, dc);
    TestInputMouseMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    TestInputClick((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  EXPECT_EQ(chosen, ID_SAVE);
  // The icon height 18 plus the raised look's pad 7 beats the menu bar height.
  EXPECT_EQ(item.bottom - item.top, std::max(25, GetSystemMetrics(SM_CYMENU)));
}

TEST_F(BCMenuTest, KeyboardAndMenuCharactersChooseInTheClassicLook) {
  BCMenu::SetDrawStyle(0);
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  const struct {
    std::vector<UINT> keys;
    UINT expect;
  } cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, ID_SAVEALL},
      {{'S'}, ID_SAVE},
      {{'C'}, ID_CHECKED},
      {{'D', VK_ESCAPE}, 0},  // a disabled item is not chosen
      {{'Z', VK_ESCAPE}, 0},
      {{'M', VK_RETURN}, ID_ABOUT},
  };
  bool saved = false;
  for (const auto& c : cases) {
    UINT chosen = Track([&](HMENU) {
      if (!saved) {
        HWND window = FindWindowA(MENU_POPUP_CLASS, nullptr);
        UpdateWindow(window);
        PlatformSaveWindowPng(window, skintest::ArtifactPath("bcmenu-classic.png").c_str());
        saved = true;
      }
      Keys(c.keys);
    });
    EXPECT_EQ(chosen, c.expect) << c.keys.size() << " keys, first " << c.keys[0];
  }
  // Without TPM_RETURNCMD the owner gets the command.
  Track([](HMENU) { Keys({VK_DOWN, VK_RETURN}); }, 0);
  skintest::Pump();
  ASSERT_EQ(Owner::commands.size(), 1u);
  EXPECT_EQ(Owner::commands[0], ID_OPEN);
}

// One item drawn into a memory context, and the same fills made by hand on a reference context.
class ItemPicture {
 public:
  static constexpr int kWidth = 160, kHeight = 25;
  ItemPicture() {
    HDC screen = GetDC(nullptr);
    for (int k = 0; k < 2; ++k) {
      dc[k] = CreateCompatibleDC(screen);
      bitmap[k] = CreateCompatibleBitmap(screen, kWidth, kHeight);
      old[k] = SelectObject(dc[k], bitmap[k]);
    }
    ReleaseDC(nullptr, screen);
  }
  ~ItemPicture() {
    for (int k = 0; k < 2; ++k) {
      SelectObject(dc[k], old[k]);
      DeleteObject(bitmap[k]);
      DeleteDC(dc[k]);
    }
  }
  void Draw(BCMenu& menu, BCMenu& popup, int position, UINT state) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = static_cast<UINT>(popup.GetRecord(position)->m_nID);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = reinterpret_cast<HWND>(popup.m_hMenu);
    dis.hDC = dc[0];
    dis.rcItem = RECT{0, 0, kWidth, kHeight};
    dis.itemData = reinterpret_cast<ULONG_PTR>(popup.GetRecord(position));
    menu.DrawItem(&dis);
  }
  HDC Reference() const { return dc[1]; }
  COLORREF Drawn(int x, int y) const { return GetPixel(dc[0], x, y); }
  COLORREF Expected(int x, int y) const { return GetPixel(dc[1], x, y); }

 private:
  HDC dc[2]{};
  HBITMAP bitmap[2]{};
  HGDIOBJ old[2]{};
};

// Items with and without icons: the process-wide icon list that other cases fill must not give the
// item without one an icon, so the checks run in a process of their own.
TEST_F(BCMenuTest, ItemPixelsOfBothLooks) {
  InAFreshProcess([this] { ItemPixelsOfBothLooksChecks(); });
}

void BCMenuTest::ItemPixelsOfBothLooksChecks() {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  ASSERT_TRUE(menu.LoadIconsFromToolbar(IDR_TOOLBAR));
  BCMenu& popup = *Popup();
  constexpr int W = ItemPicture::kWidth, H = ItemPicture::kHeight;
  constexpr int kFlatColumn = 20 + 7;  // icon width + the raised look's pad
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  using Fills = std::function<void(HDC)>;
  auto fill = [](COLORREF c, int l, int t, int r, int b, int style) {
    return [=](HDC dc) { SkinFillGradient(dc, c, l, t, r, b, style, SkinGradientVariant::Menu); };
  };
  const struct {
    const char* name;
    int style;  // draw style
    int position;
    UINT state;
    std::vector<Fills> reference;
    std::vector<POINT> samples;  // clear of text and icons
    COLORREF solid;              // CLR_NONE: compare with the reference
    std::vector<POINT> solidSamples;
  } cases[] = {
      {"flat item",
       1,
       1,
       0,
       {fill(SkinDarkenColor(0x80FF40, 32), 0, 0, W, H, 22), fill(0xFFC040, 0, 0, kFlatColumn, H, 20)},
       {{W - 3, 2}, {W - 1, H - 1}, {0, 0}, {13, 12}, {kFlatColumn, 1}},
       CLR_NONE,
       {}},
      {"flat selected",
       1,
       1,
       ODS_SELECTED,
       {fill(0xFFC040, 0, 0, W, H, 22)},
       {{W - 3, 2}, {0, 0}, {13, 12}, {W - 1, H - 1}},
       CLR_NONE,
       {}},
      {"flat disabled is not selected",
       1,
       3,
       ODS_SELECTED | ODS_GRAYED,
       {fill(SkinDarkenColor(0x80FF40, 32), 0, 0, W, H, 22), fill(0xFFC040, 0, 0, kFlatColumn, H, 20)},
       {{W - 3, 2}, {13, 1}},
       CLR_NONE,
       {}},
      {"flat separator",
       1,
       5,
       0,
       {fill(0x9B9B9B, 0, 0, W, H, 7), fill(0xFFC040, 0, 0, kFlatColumn, H + 4, 20)},
       {{W - 3, 2}, {W - 3, H - 1}, {3, 3}, {3, H - 1}},
       CLR_NONE,
       {}},
      // Icons sit centred in the box (1, 1)-(26, 24): at (3, 3), their red square's middle at (13, 12).
      {"flat icon selected is raised", 1, 0, ODS_SELECTED, {}, {}, RGB(255, 0, 0), {{12, 11}}},
      {"flat icon is faded", 1, 0, 0, {}, {}, RGB(255, 76, 76), {{13, 12}}},
      {"classic item",
       0,
       1,
       0,
       {fill(0xACA820, 0, 0, W, H, 20)},
       {{W - 3, 2}, {1, 1}, {W - 1, H - 1}},
       CLR_NONE,
       {}},
      {"classic selected without icon",
       0,
       1,
       ODS_SELECTED,
       {},
       {},
       highlight,
       {{0, 0}, {W - 3, 2}, {2, H - 1}}},
      {"classic selected with icon", 0, 0, ODS_SELECTED, {}, {}, highlight, {{20 + 5, 0}, {W - 3, 2}}},
      {"classic icon", 0, 0, ODS_SELECTED, {}, {}, RGB(255, 0, 0), {{2 + 10, 2 + 1 + 9}}},
      {"classic disabled shows selected",
       0,
       3,
       ODS_SELECTED | ODS_GRAYED,
       {},
       {},
       highlight,
       {{0, 0}, {W - 3, 2}}},
  };
  for (const auto& c : cases) {
    BCMenu::SetDrawStyle(c.style);
    ItemPicture picture;
    picture.Draw(menu, popup, c.position, c.state);
    for (const Fills& f : c.reference) f(picture.Reference());
    for (POINT p : c.samples)
      EXPECT_EQ(picture.Drawn(p.x, p.y), picture.Expected(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
    for (POINT p : c.solidSamples)
      EXPECT_EQ(picture.Drawn(p.x, p.y), c.solid) << c.name << " at " << p.x << "," << p.y;
  }
  // The classic selection starts after the icon column of an item with an icon.
  BCMenu::SetDrawStyle(0);
  ItemPicture picture;
  picture.Draw(menu, popup, 0, ODS_SELECTED);
  EXPECT_NE(picture.Drawn(20 + 4, 0), highlight);
}

TEST_F(BCMenuTest, CheckedItemsWithoutIconShowTickImagesOrADrawnTick) {
  BCMenu::SetDrawStyle(1);
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  BCMenu& popup = *Popup();
  const COLORREF text = GetSysColor(COLOR_MENUTEXT);
  // The checked item (position 4) has no icon: a drawn tick, three pixels thick, around the box's middle.
  ItemPicture drawn;
  drawn.Draw(menu, popup, 4, ODS_CHECKED);
  int ticks = 0;
  for (int y = 0; y < ItemPicture::kHeight; ++y)
    for (int x = 0; x < 16 + 4; ++x) ticks += drawn.Drawn(x, y) == text;
  EXPECT_GE(ticks, 12);

  // With tick images (here the toolbar strip: its first image, the red square) those are shown instead.
  EXPECT_FALSE(menu.SetMenuCheckImages(0, -1)) << "ids below 1 are ignored";
  ASSERT_TRUE(menu.SetMenuCheckImages(IDR_TOOLBAR, IDR_TOOLBAR));
  ItemPicture images;
  images.Draw(menu, popup, 4, ODS_CHECKED);
  // The box (1, 1)-(22, 24) of 16 x 15 icons holds the image centred at (3, 5).
  EXPECT_EQ(images.Drawn(3 + 8, 5 + 7), RGB(255, 0, 0));
  EXPECT_EQ(images.Drawn(3 + 1, 5 + 1), RGB(0, 0, 255));
}

// The disabled item's icon goes into the process-wide list, where later cases would meet it: the checks
// run in a process of their own (the threadsafe style runs the program again for this case alone), and
// the exit code names the failed check.
TEST_F(BCMenuTest, DisabledIconsAreEmbossedInEitherMode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto checks = [&]() -> int {
    if (!menu.LoadMenu(IDR_POPUP) || !menu.LoadIconsFromToolbar(IDR_TOOLBAR)) return 2;
    // A black 12 x 10 box in the middle of a 20 x 18 icon, for the disabled item.
    const SIZE box{12, 10};
    if (!menu.ModifyODMenu(static_cast<const WCHAR*>(nullptr), ID_DISABLED, RGB(0, 0, 0), RGB(0, 0, 0), -1, &box))
      return 3;
    BCMenu& popup = *Popup();
    if (popup.GetRecord(3)->m_nIconPos < 0) return 4;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The icon sits at (3, 3) in the flat look and at (2, 3) in the classic one; the box from (4, 4) in it.
    const struct {
      int style, mode;
      POINT icon;
    } cases[] = {{1, 0, {3, 3}}, {1, 1, {3, 3}}, {0, 0, {2, 3}}, {0, 1, {2, 3}}};
    int code = 10;
    for (const auto& c : cases) {
      BCMenu::SetDrawStyle(c.style);
      menu.SetDisabledIconMode(c.mode);
      ItemPicture picture;
      picture.Draw(menu, popup, 3, ODS_GRAYED);
      int x = c.icon.x + 4, y = c.icon.y + 4;
      if (picture.Drawn(x + 5, y + 5) != shadow) return code;           // the box in shadow
      if (picture.Drawn(x + 12, y + 10) != light) return code + 1;      // its highlight, down and right
      if (picture.Drawn(x - 1, y - 1) == shadow) return code + 2;       // the background around it
      code += 10;
    }
    return 0;
  };
  EXPECT_EXIT(std::exit(checks()), ::testing::ExitedWithCode(0), "");
}

// The image a colour box gave an item, drawn from the process-wide list onto white.
class BoxImage {
 public:
  BoxImage(const BCMenu& popup, int position) {
    CImageList* list = BCMenu::GetGlobalImageList();
    ImageList_GetIconSize(list->m_hImageList, &w, &h);
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list->m_hImageList, popup.GetRecord(position)->m_nIconPos, dc, 0, 0, ILD_NORMAL);
  }
  ~BoxImage() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

  // What the lines inside the border form: a whole row, a whole column, four pixels in a row going
  // down to the right, or going down to the left, all in the line colour.
  struct Lines {
    bool row = false, column = false, downRight = false, downLeft = false;
    bool operator==(const Lines&) const = default;
  };
  Lines Inside(COLORREF line) const {
    Lines l;
    auto on = [&](int x, int y) { return x >= 1 && y >= 1 && x < w - 1 && y < h - 1 && At(x, y) == line; };
    for (int y = 1; y < h - 1; ++y) {
      bool all = true;
      for (int x = 1; x < w - 1; ++x) all = all && on(x, y);
      l.row = l.row || all;
    }
    for (int x = 1; x < w - 1; ++x) {
      bool all = true;
      for (int y = 1; y < h - 1; ++y) all = all && on(x, y);
      l.column = l.column || all;
    }
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        l.downRight = l.downRight || (on(x, y) && on(x + 1, y + 1) && on(x + 2, y + 2) && on(x + 3, y + 3));
        l.downLeft = l.downLeft || (on(x, y) && on(x - 1, y + 1) && on(x - 2, y + 2) && on(x - 3, y + 3));
      }
    return l;
  }

  int w = 0, h = 0;

 private:
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

// The process-wide image list keeps the size of the first menu that used it.
void MatchGlobalIconSize(BCMenu& menu) {
  if (CImageList* list = BCMenu::GetGlobalImageList()) {
    int w = 0, h = 0;
    ImageList_GetIconSize(list->m_hImageList, &w, &h);
    menu.SetItemIconSize(w, h);
  }
}

// Every hatch style the platform's hatch brush has, in the border colour over the fill.
TEST_F(BCMenuTest, ColourBoxesDrawEveryHatchStyle) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  MatchGlobalIconSize(menu);
  BCMenu& popup = *Popup();
  constexpr COLORREF kFill = RGB(255, 0, 0), kBorder = RGB(0, 0, 255);
  using Lines = BoxImage::Lines;
  const struct {
    int style;
    Lines lines;
  } cases[] = {
      {-1, {false, false, false, false}},          {HS_HORIZONTAL, {true, false, false, false}},
      {HS_VERTICAL, {false, true, false, false}},  {HS_CROSS, {true, true, false, false}},
      {HS_FDIAGONAL, {false, false, true, false}}, {HS_BDIAGONAL, {false, false, false, true}},
      {HS_DIAGCROSS, {false, false, true, true}},  {6, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(menu.ModifyODMenu(static_cast<const WCHAR*>(nullptr), ID_DISABLED, kFill, kBorder, c.style));
    BoxImage image(popup, 3);
    EXPECT_EQ(image.Inside(kBorder), c.lines);
    EXPECT_EQ(image.At(0, 0), kBorder) << "the border";
    int fill = 0;
    for (int y = 1; y < image.h - 1; ++y)
      for (int x = 1; x < image.w - 1; ++x) fill += image.At(x, y) == kFill;
    EXPECT_GT(fill, 0) << "the fill shows between the lines";
  }
}

// A box larger than the icon fills the icon with its border whole; a smaller one sits centred.
TEST_F(BCMenuTest, ColourBoxesLargerThanTheIconKeepTheirBorder) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  MatchGlobalIconSize(menu);
  BCMenu& popup = *Popup();
  constexpr COLORREF kFill = RGB(0, 255, 0), kBorder = RGB(0, 0, 0);
  const SIZE big{menu.GetItemIconSize().cx + 20, menu.GetItemIconSize().cy + 12};
  ASSERT_TRUE(menu.ModifyODMenu(static_cast<const WCHAR*>(nullptr), ID_DISABLED, kFill, kBorder, -1, &big));
  BoxImage image(popup, 3);
  for (int x = 0; x < image.w; ++x) {
    EXPECT_EQ(image.At(x, 0), kBorder) << x;
    EXPECT_EQ(image.At(x, image.h - 1), kBorder) << x;
  }
  for (int y = 0; y < image.h; ++y) {
    EXPECT_EQ(image.At(0, y), kBorder) << y;
    EXPECT_EQ(image.At(image.w - 1, y), kBorder) << y;
  }
  EXPECT_EQ(image.At(image.w / 2, image.h / 2), kFill);
}

TEST_F(BCMenuTest, ItemOperationsKeepRecordsAndItemsInStep) {
  auto inStep = [](BCMenu& m) { return m.GetRecordCount() == static_cast<int>(m.GetMenuItemCount()); };
  ASSERT_TRUE(menu.AppendODMenu("打开(&O)", MF_OWNERDRAW, ID_OPEN, IDR_TOOLBAR));
  ASSERT_TRUE(menu.AppendODMenu(static_cast<LPCSTR>(nullptr), MF_SEPARATOR));
  ASSERT_TRUE(menu.AppendODMenu(u"关闭", MF_OWNERDRAW, 501));
  BCMenu* more = menu.AddPopup(u"更多");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->AppendODMenu(u"子项", MF_OWNERDRAW, 601));
  ASSERT_TRUE(menu.InsertODMenu(1, u"插入", MF_BYPOSITION, 401));
  EXPECT_TRUE(inStep(menu));
  EXPECT_TRUE(BCMenu::IsKnownMenuHandle(more->m_hMenu));
  EXPECT_GE(menu.GetRecord(0)->m_nIconPos, 0) << "the toolbar's button image";
  EXPECT_EQ(menu.GetRecord(0)->m_nIconPos, BCMenu::GetGlobalImagePosition(ID_OPEN));
  EXPECT_EQ(menu.GetRecord(3)->m_nIconPos, -1);
  EXPECT_EQ(menu.GetRecord(1)->m_szMenuText, u"插入");

  EXPECT_EQ(menu.GetMenuPosition(u"关闭"), 3);
  EXPECT_EQ(menu.GetMenuPosition(u"更多"), -1) << "popups are not counted";
  EXPECT_EQ(menu.GetSubMenu(u"更多"), more);
  EXPECT_EQ(menu.GetSubBCMenu(u"更多"), more);
  EXPECT_TRUE(menu.SetMenuText(601, u"子项二", MF_BYCOMMAND)) << "found in the popup";
  EXPECT_EQ(more->GetRecord(0)->m_szMenuText, u"子项二");
  EXPECT_TRUE(menu.ModifyODMenu(401, MF_BYCOMMAND, 402, u"改过"));
  EXPECT_EQ(menu.GetRecord(1)->m_nID, 402u);
  EXPECT_EQ(menu.GetMenuItemID(1), 402u);

  // The text and the separator before it go together.
  EXPECT_TRUE(menu.DeleteMenu(u"关闭", BCMenu::kSeparatorBefore));
  ASSERT_EQ(menu.GetRecordCount(), 3);
  EXPECT_TRUE(inStep(menu));
  EXPECT_EQ(menu.GetRecord(2)->m_szMenuText, u"更多");
  HMENU moreHandle = more->m_hMenu;
  EXPECT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(moreHandle)) << "deleting a popup deletes its menu";
  EXPECT_FALSE(BCMenu::IsKnownMenuHandle(moreHandle));
  EXPECT_TRUE(menu.RemoveMenu(ID_OPEN, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetRecordCount(), 1);
  EXPECT_TRUE(inStep(menu));
  EXPECT_FALSE(menu.RemoveMenu(999, MF_BYCOMMAND));

  // An icon from a toolbar whose buttons are larger than the menu's icons is cut at the button size:
  // the third button's light grey square, not a piece of its neighbours.
  ASSERT_TRUE(menu.AppendODMenu(u"关于", MF_OWNERDRAW, ID_ABOUT, IDR_TOOLBAR));
  int pos = menu.GetRecord(1)->m_nIconPos;
  ASSERT_GE(pos, 0);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*BCMenu::GetGlobalImageList(), &cx, &cy);
  ItemPicture picture;
  ImageList_Draw(*BCMenu::GetGlobalImageList(), pos, picture.Reference(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(picture.Expected(cx / 2, cy / 2), GetSysColor(COLOR_BTNFACE));
}

TEST_F(BCMenuTest, MeasuresSeparatorsAndItemsByTheLook) {
  ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
  BCMenu& popup = *Popup();
  auto measure = [&](int position) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<ULONG_PTR>(popup.GetRecord(position));
    menu.MeasureItem(&mis);
    return mis;
  };
  const int cyMenu = GetSystemMetrics(SM_CYMENU);
  BCMenu::SetDrawStyle(1);
  MEASUREITEMSTRUCT flat = measure(2), separator = measure(5);
  EXPECT_EQ(separator.itemWidth, 0u);
  EXPECT_EQ(separator.itemHeight, static_cast<UINT>(std::max(cyMenu / 2, (15 + 7) / 2)));
  EXPECT_EQ(flat.itemHeight, static_cast<UINT>(std::max(cyMenu, 15 + 7)));
  BCMenu::SetDrawStyle(0);
  MEASUREITEMSTRUCT classic = measure(2);
  EXPECT_EQ(classic.itemHeight, static_cast<UINT>(std::max(cyMenu, 15 + 4)));
  // Flat: icon + pad + text + 8; classic: text + two icon widths + 1.
  EXPECT_EQ(static_cast<int>(flat.itemWidth) - (16 + 7 + 8),
            static_cast<int>(classic.itemWidth) - (2 * 16 + 1));

  // A record of some other menu is left alone.
  CMenuItemData stranger;
  MEASUREITEMSTRUCT other{};
  other.CtlType = ODT_MENU;
  other.itemWidth = 77;
  other.itemData = reinterpret_cast<ULONG_PTR>(&stranger);
  menu.MeasureItem(&other);
  EXPECT_EQ(other.itemWidth, 77u);
}

}  // namespace
