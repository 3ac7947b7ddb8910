// Input while a modal window runs: its owner and the owner's other windows take none, the modal
// window and what it owns do, and the owner takes input again once the modal window ends.
#include <gtest/gtest.h>

#include "UserFixture.h"
#include "platform/user/Modal.h"

namespace {

class ModalInputTest : public UserTest {
 protected:
  HWND owner = nullptr, ownerButton = nullptr, modeless = nullptr, modal = nullptr, modalButton = nullptr,
       list = nullptr;

  // An owner with a child, a modeless window it owns, a modal window it owns with a child, and a
  // pop-up list the modal window owns; apart on the screen.
  void Build() {
    owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    ownerButton = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, owner, 1);
    modeless = Make(WS_POPUP | WS_VISIBLE, 320, 0, 100, 100, owner);
    modal = Make(WS_POPUP | WS_VISIBLE, 0, 220, 200, 100, owner);
    modalButton = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, modal, 2);
    list = Make(WS_POPUP | WS_VISIBLE, 320, 220, 100, 100, modal);
  }

  void Begin() {
    PlatformSetModal(modal, TRUE);
    EnableWindow(owner, FALSE);
    SetFocus(modalButton);
  }

  void End() {
    EnableWindow(owner, TRUE);
    PlatformSetModal(modal, FALSE);
  }

  int ClicksOn(HWND target, POINT at) {
    ClearLog();
    TestInputClick(at.x, at.y);
    PlatformPumpMessages();
    return Count(WM_LBUTTONDOWN, target);
  }
};

TEST_F(ModalInputTest, OnlyTheModalWindowAndWhatItOwnsTakeClicksWhileItRuns) {
  Build();
  Begin();
  const struct {
    const char* what;
    HWND* target;
    POINT at;
    int clicks;
  } kCases[] = {
      {"the owner's child", &ownerButton, {20, 20}, 0},
      {"the owner itself", &owner, {200, 150}, 0},
      {"a modeless window of the owner", &modeless, {350, 50}, 0},
      {"the modal window's child", &modalButton, {20, 240}, 1},
      {"the modal window itself", &modal, {150, 300}, 1},
      {"a list the modal window owns", &list, {350, 250}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClicksOn(*c.target, c.at), c.clicks);
  }
  EXPECT_NE(GetActiveWindow(), owner) << "a click on the owner activated it";

  End();
  EXPECT_EQ(ClicksOn(ownerButton, {20, 20}), 1) << "the owner takes clicks again";
  EXPECT_EQ(ClicksOn(modeless, {350, 50}), 1);
}

TEST_F(ModalInputTest, KeysForTheOwnerAreDroppedWhileTheModalWindowRuns) {
  Build();
  SetFocus(ownerButton);
  PlatformSetModal(modal, TRUE);
  EnableWindow(owner, FALSE);
  ClearLog();
  TestInputKey('A', true);
  TestInputKey('A', false);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_KEYDOWN, ownerButton), 0) << "the disabled owner's focused child typed";
  End();
  SetFocus(ownerButton);
  ClearLog();
  TestInputKey('A', true);
  TestInputKey('A', false);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_KEYDOWN, ownerButton), 1);
}

TEST_F(ModalInputTest, ActivatingOrFocusingAHeldBackOwnerLeavesItsModalWindowActive) {
  Build();
  Begin();
  SetActiveWindow(owner);
  EXPECT_EQ(GetActiveWindow(), modal) << "the owner took activation from its modal window";
  SetFocus(ownerButton);
  EXPECT_EQ(GetFocus(), modalButton) << "the owner's child took the focus";
  End();
  SetActiveWindow(owner);
  EXPECT_EQ(GetActiveWindow(), owner);
}

// The layer's own message box: a click on its owner's child, queued before the box opens, reaches no
// one; Enter ends the box; then the child takes clicks again.
TEST_F(ModalInputTest, AMessageBoxHoldsItsOwnersInputBackUntilItEnds) {
  Build();
  End();
  PlatformSetModal(modal, FALSE);
  ClearLog();
  TestInputClick(20, 20);
  TestInputKey(VK_RETURN, true);
  TestInputKey(VK_RETURN, false);
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, ownerButton), 0) << "the owner's child took a click under the box";
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(ClicksOn(ownerButton, {20, 20}), 1);
}

}  // namespace
