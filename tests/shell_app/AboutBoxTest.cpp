// The about box of the main window: its item in the window's system menu, reached from the
// skinned caption's icon and chosen with the mouse, as a user does.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/support/WaitUntil.h"

namespace apptest {
namespace {

// The command id the test expects on the system menu's last item; it is only compared against
// GetMenuItemID, never sent.
constexpr UINT kAboutCommand = 0x10;

// Reads at most 255 characters into a zeroed buffer, so a longer caption comes back cut short and
// a failed read gives an empty string.
std::string TextOf(HWND h) {
  char text[256] = "";
  ::GetWindowTextA(h, text, sizeof text);
  return text;
}

// Moves the pointer before clicking, at the rectangle's centre: left 10, right 30, top 0 and
// bottom 20 give the point 20,10.
void ClickCentre(const RECT& r) {
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  TestInputMouseMove(x, y);
  TestInputClick(x, y);
}

// What a user does once the menu and then the about box are up; a thread timer runs it inside
// whichever modal loop is running.
struct AboutWalk {
  HMENU menu = nullptr;
  int aboutItem = -1;
  std::string aboutCaption;
  std::string picture;
  bool itemClicked = false;
  bool boxSeen = false;
  bool boxClosed = false;
  std::vector<std::string> boxTexts;
  bool pictureSaved = false;

  // The timer callback carries no user data, so it reaches its walk through this pointer; it must
  // be set before the timer starts and cleared once it is killed.
  static AboutWalk* current;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { current->Step(); }

  void Step() {
    RECT item{};
    // GetMenuItemRect fails until the menu is on screen, so ticks before that fall through to a
    // FindWindow that finds nothing.
    if (!itemClicked && ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(aboutItem), &item)) {
      itemClicked = true;
      ClickCentre(item);
      return;
    }
    HWND box = ::FindWindowA(nullptr, aboutCaption.c_str());
    // boxSeen makes only the first sight of the box record, save and click OK, so ticks while it
    // closes do nothing.
    if (box == nullptr || !::IsWindowVisible(box) || boxSeen) return;
    boxSeen = true;
    for (HWND c = ::GetWindow(box, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT))
      boxTexts.push_back(TextOf(c));
    ::UpdateWindow(box);
    pictureSaved = PlatformSaveWindowPng(box, picture.c_str()) != FALSE;
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
    ClickCentre(ok);
  }
};
AboutWalk* AboutWalk::current = nullptr;

TEST_F(MainWindowTest, AboutBoxOpensFromTheCaptionIconsMenu) {
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  HMENU menu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = ::GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  char text[64] = "";
  ::GetMenuStringA(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), Gb("关于 Orvane(&A)..."));
  EXPECT_EQ(::GetMenuItemID(menu, count - 1), kAboutCommand);
  EXPECT_EQ(::GetMenuItemID(menu, count - 2), 0u) << "a separator before it";

  AboutWalk walk;
  walk.menu = menu;
  walk.aboutItem = count - 1;
  walk.aboutCaption = Gb("关于 Orvane");
  walk.picture = Artifact("about-headless.png");
  AboutWalk::current = &walk;
  // A thread timer with no window fires from whichever message loop runs, the menu's and the box's
  // included.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &AboutWalk::Tick);

  RECT window{};
  ::GetWindowRect(dlg.m_hWnd, &window);
  TestInputMouseMove(window.left + 14, window.top + 9);
  TestInputClick(window.left + 14, window.top + 9);  // the caption's icon
  // Stops only once the box was seen and has gone again; the result is not asserted, the checks
  // below report what happened.
  testwait::Until([&] { return walk.boxSeen && ::FindWindowA(nullptr, walk.aboutCaption.c_str()) == nullptr; },
                  [&] { Pump(); });
  ::KillTimer(nullptr, timer);
  AboutWalk::current = nullptr;

  EXPECT_TRUE(walk.itemClicked) << "the menu opened";
  ASSERT_TRUE(walk.boxSeen) << "the about box opened";
  EXPECT_EQ(::FindWindowA(nullptr, walk.aboutCaption.c_str()), nullptr) << "its OK button closed it";
  EXPECT_NE(std::find(walk.boxTexts.begin(), walk.boxTexts.end(), Gb("Orvane 1.0 版")), walk.boxTexts.end());
  EXPECT_TRUE(walk.pictureSaved);
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd)) << "the main window goes on";
}

}  // namespace
}  // namespace apptest
