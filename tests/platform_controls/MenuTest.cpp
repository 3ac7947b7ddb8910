// Menus: the handle calls, and popup menus chosen by mouse and keyboard in their modal loop.
#include <atomic>
#include <thread>

#include "ControlsFixture.h"

namespace {

class MenuTest : public ControlsTest {
 public:
  HMENU menu = nullptr;
  HMENU sub = nullptr;
  std::function<void()> onFirstPopup;  // runs inside the loop, once
  bool popupSeen = false;

  void SetUp() override {
    ControlsTest::SetUp();
    menu = CreatePopupMenu();
    sub = CreatePopupMenu();
    for (UINT id = 11; id <= 13; ++id)
      AppendMenuA(menu, MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(100 + id)));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 14, "退出(&X)");
    AppendMenuA(sub, MF_STRING, 21, "子项(&S)");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "更多(&M)");
    handler = [this](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
      if (m == WM_INITMENUPOPUP && !popupSeen) {
        popupSeen = true;
        if (onFirstPopup) onFirstPopup();
      }
      return 0;
    };
  }
  void TearDown() override {
    DestroyMenu(menu);
    ControlsTest::TearDown();
  }

  UINT Track(UINT flags) {
    return static_cast<UINT>(TrackPopupMenu(menu, flags, 150, 150, 0, parent, nullptr));
  }
  static void Keys(std::initializer_list<UINT> vks) {
    for (UINT vk : vks) {
      TestInputKey(vk, true);
      TestInputKey(vk, false);
    }
  }
};

TEST_F(MenuTest, ItemsByPositionAndByCommand) {
  EXPECT_EQ(GetMenuItemCount(menu), 6);
  EXPECT_EQ(GetMenuItemID(menu, 0), 11u);
  EXPECT_EQ(GetMenuItemID(menu, 3), 0u) << "separator";
  EXPECT_EQ(GetMenuItemID(menu, 5), static_cast<UINT>(-1)) << "submenu";
  EXPECT_EQ(GetSubMenu(menu, 5), sub);
  char buf[32];
  EXPECT_EQ(GetMenuStringA(menu, 21, buf, sizeof buf, MF_BYCOMMAND), 8)
      << "by command also finds submenu items";
  EXPECT_STREQ(buf, "子项(&S)");

  EXPECT_EQ(CheckMenuItem(menu, 14, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 14, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(menu, 4, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(menu, 14, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (1 << 8)));
  EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND), static_cast<DWORD>(-1));

  EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 10, "第一"));
  EXPECT_TRUE(ModifyMenuA(menu, 10, MF_BYCOMMAND | MF_STRING, 9, "改"));
  EXPECT_EQ(GetMenuItemID(menu, 0), 9u);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA | MIIM_STATE;
  info.dwItemData = 55;
  info.fState = MFS_CHECKED;
  EXPECT_TRUE(SetMenuItemInfoA(menu, 9, FALSE, &info));
  MENUITEMINFOA back{};
  back.cbSize = sizeof back;
  back.fMask = MIIM_DATA | MIIM_STATE | MIIM_ID | MIIM_STRING;
  back.dwTypeData = buf;
  back.cch = sizeof buf;
  EXPECT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &back));
  EXPECT_EQ(back.dwItemData, 55u);
  EXPECT_EQ(back.wID, 9u);
  EXPECT_TRUE(back.fState & MFS_CHECKED);
  EXPECT_STREQ(buf, "改");

  // A menu cannot become its own submenu, directly or through another.
  EXPECT_FALSE(AppendMenuA(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "loop"));
  EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "self"));

  EXPECT_TRUE(RemoveMenu(menu, 6, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu hands the submenu back";
  EXPECT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "again"));
  EXPECT_TRUE(DeleteMenu(menu, 6, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub)) << "DeleteMenu destroys it";
  EXPECT_EQ(GetMenuItemCount(menu), 6);
}

TEST_F(MenuTest, OwnerDrawnMenuChosenByMouseWhileAWorkersSendIsServed) {
  constexpr UINT kWorkerAsks = WM_APP + 7;
  std::atomic<bool> served{false};
  std::atomic<LRESULT> workerGot{0};
  std::thread worker;
  auto base = handler;
  handler = [&](UINT m, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
    if (m == kWorkerAsks) {
      // Runs inside the menu loop: the answer goes back, then the mouse picks the second item.
      *handled = true;
      served = true;
      RECT r{};
      EXPECT_TRUE(GetMenuItemRect(parent, menu, 1, &r));
      TestInputMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      return 42;
    }
    return base(m, w, l, handled);
  };
  onFirstPopup = [&] { worker = std::thread([&] { workerGot = SendMessageA(parent, kWorkerAsks, 0, 0); }); };
  UINT chosen = Track(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON);
  worker.join();
  EXPECT_EQ(chosen, 12u);
  EXPECT_TRUE(served);
  EXPECT_EQ(workerGot, 42);

  auto measures = Only(WM_MEASUREITEM);
  ASSERT_EQ(measures.size(), 3u);
  EXPECT_EQ(measures[0].measure.CtlType, static_cast<UINT>(ODT_MENU));
  EXPECT_EQ(measures[1].measure.itemID, 12u);
  EXPECT_EQ(measures[1].measure.itemData, 112u);
  bool selectedDrawn = false;
  for (const Sent& d : Only(WM_DRAWITEM)) {
    EXPECT_EQ(d.draw.CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(d.draw.rcItem.bottom - d.draw.rcItem.top, 20);
    if (d.draw.itemID == 12 && (d.draw.itemState & ODS_SELECTED)) selectedDrawn = true;
  }
  EXPECT_TRUE(selectedDrawn);
  EXPECT_EQ(Only(WM_ENTERMENULOOP).size(), 1u);
  EXPECT_EQ(Only(WM_EXITMENULOOP).size(), 1u);
  EXPECT_FALSE(Only(WM_MENUSELECT).empty());
  Pump();
  EXPECT_TRUE(Only(WM_COMMAND).empty()) << "TPM_RETURNCMD sends no command";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(FindWindowA(MENU_POPUP_CLASS, nullptr), nullptr) << "the popup is gone";
}

TEST_F(MenuTest, KeyboardNavigationMnemonicsAndMenuChar) {
  struct Case {
    std::vector<UINT> keys;
    LRESULT menuChar;  // what the owner answers to WM_MENUCHAR
    UINT expect;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 0, 12},
      {{VK_UP, VK_UP, VK_RETURN}, 0, 14},     // wraps to the end and skips the separator
      {{'X'}, 0, 14},                         // mnemonic
      {{'M', VK_RETURN}, 0, 21},              // opens the submenu and takes its first item
      {{'M', VK_LEFT, VK_ESCAPE}, 0, 0},      // back out of the submenu, then cancel
      {{'Q'}, MAKELONG(2, MNC_EXECUTE), 13},  // the owner picks for an unknown key
      {{'Q', VK_ESCAPE}, MAKELONG(0, MNC_IGNORE), 0},
  };
  for (const Case& c : cases) {
    popupSeen = false;
    sent.clear();
    auto base = handler;
    handler = [&](UINT m, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
      if (m == WM_MENUCHAR) {
        *handled = true;
        return c.menuChar;
      }
      return base(m, w, l, handled);
    };
    onFirstPopup = [&] {
      for (UINT vk : c.keys) Keys({vk});
    };
    EXPECT_EQ(Track(TPM_RETURNCMD), c.expect) << c.keys.size() << " keys, first " << c.keys[0];
    handler = base;
  }

  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
  popupSeen = false;
  sent.clear();
  onFirstPopup = [&] { Keys({VK_DOWN, VK_RETURN}); };
  EXPECT_TRUE(Track(0));
  Pump();
  auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wParam), 11);
}

TEST_F(MenuTest, ClickOutsideCancelsAndPlainMenuDraws) {
  HMENU plain = CreatePopupMenu();
  AppendMenuA(plain, MF_STRING | MF_CHECKED, 1, "播放\tCtrl+P");
  AppendMenuA(plain, MF_STRING | MF_GRAYED, 2, "停止");
  bool once = false;
  handler = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == WM_INITMENUPOPUP && !once) {
      once = true;
      POINT far = At(parent, 460, 340);
      TestInputMouseMove(far.x, far.y);
      TestInputClick(far.x, far.y);
    }
    return 0;
  };
  EXPECT_EQ(TrackPopupMenu(plain, TPM_RETURNCMD, 120, 120, 0, parent, nullptr), 0);
  DestroyMenu(plain);
  EXPECT_FALSE(IsMenu(plain));
}

}  // namespace
