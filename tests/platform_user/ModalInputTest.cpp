// Input while a modal window runs: its owner and the owner's other windows take none, the modal
// window and what it owns do, and the owner takes input again once the modal window ends. A modal
// window opened while the program's own modal dialog runs holds every other window of the process
// too, unowned tool windows among them, and comes above them. Each owner remembers which of its
// pop-ups was active last.
#include <gtest/gtest.h>

#include <functional>

#include "UserFixture.h"
#include "platform/user/Modal.h"

namespace {

// A click at a point of the screen and how many button downs the window there should get.
struct ClickCase {
  const char* what;
  HWND* target;
  POINT at;
  int clicks;
};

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

  template <size_t N>
  void ExpectClicks(const ClickCase (&cases)[N]) {
    for (const ClickCase& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(ClicksOn(*c.target, c.at), c.clicks);
    }
  }
};

TEST_F(ModalInputTest, OnlyTheModalWindowAndWhatItOwnsTakeClicksWhileItRuns) {
  Build();
  Begin();
  const ClickCase kCases[] = {
      {"the owner's child", &ownerButton, {20, 20}, 0},
      {"the owner itself", &owner, {200, 150}, 0},
      {"a modeless window of the owner", &modeless, {350, 50}, 0},
      {"the modal window's child", &modalButton, {20, 240}, 1},
      {"the modal window itself", &modal, {150, 300}, 1},
      {"a list the modal window owns", &list, {350, 250}, 1},
  };
  ExpectClicks(kCases);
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

// The program's main dialog runs modally, with an unowned topmost tool window beside it (a library's
// window); a box opens over the main dialog.
class ProcessHoldTest : public ModalInputTest {
 protected:
  HWND program = nullptr, programButton = nullptr, tool = nullptr, toolButton = nullptr, box = nullptr,
       boxButton = nullptr;

  void Build() {
    program = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    programButton = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, program, 1);
    PlatformSetModal(program, TRUE);
    tool = Make(WS_POPUP | WS_VISIBLE, 320, 0, 200, 150, nullptr, 0, "UserTestWindow", WS_EX_TOPMOST);
    toolButton = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, tool, 2);
  }

  // The box lies over the tool window where they meet.
  void OpenBox() {
    box = Make(WS_POPUP, 250, 100, 200, 150, program);
    boxButton = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, box, 3);
    PlatformSetModal(box, TRUE);
    EnableWindow(program, FALSE);
    ShowWindow(box, SW_SHOW);
  }

  void CloseBox() {
    EnableWindow(program, TRUE);
    PlatformSetModal(box, FALSE);
    DestroyWindow(box);
  }
};

TEST_F(ProcessHoldTest, TheProgramsOwnModalDialogLeavesToolWindowsFree) {
  Build();
  EXPECT_EQ(ClicksOn(toolButton, {340, 20}), 1);
  EXPECT_EQ(ClicksOn(programButton, {20, 20}), 1);
  EXPECT_FALSE(PlatformHeldByModal(tool));
  EXPECT_EQ(PlatformModalHolder(), nullptr);
}

TEST_F(ProcessHoldTest, ABoxOverTheProgramHoldsAnUnownedToolWindowAndComesAboveIt) {
  Build();
  SetActiveWindow(tool);
  OpenBox();
  EXPECT_EQ(GetTopWindow(nullptr), box) << "the box opened under the topmost tool window";
  EXPECT_EQ(GetAncestor(WindowFromPoint(POINT{330, 120}), GA_ROOT), box)
      << "the tool window covers the box where they meet";
  EXPECT_EQ(GetActiveWindow(), box);
  const ClickCase kCases[] = {
      {"the tool window's child", &toolButton, {340, 20}, 0},
      {"the tool window itself", &tool, {500, 20}, 0},
      {"the program's dialog", &programButton, {20, 20}, 0},
      {"the box's child", &boxButton, {260, 110}, 1},
  };
  ExpectClicks(kCases);
  EXPECT_TRUE(PlatformHeldByModal(tool));
  EXPECT_FALSE(PlatformHeldByModal(box));
  EXPECT_EQ(PlatformModalHolder(), box);
  // Above the program's windows for its loop only, as what it owns is; the tool window stays on top
  // of its own.
  HWND boxList = Make(WS_POPUP | WS_VISIBLE, 260, 200, 50, 50, box);
  const struct {
    const char* what;
    HWND* window;
    BOOL forModal;
  } kTopmost[] = {
      {"the box", &box, TRUE},
      {"a window the box owns", &boxList, TRUE},
      {"the tool window", &tool, FALSE},
      {"the program's dialog", &program, FALSE},
  };
  for (const auto& t : kTopmost) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(PlatformTopmostForModal(*t.window), t.forModal);
  }
  DestroyWindow(boxList);
  SetActiveWindow(tool);
  EXPECT_EQ(GetActiveWindow(), box) << "the tool window took activation from the box";
  SetFocus(toolButton);
  EXPECT_NE(GetFocus(), toolButton) << "the tool window's child took the keyboard";
  SetFocus(boxButton);
  ClearLog();
  TestInputKey(VK_RETURN, true);
  TestInputKey(VK_RETURN, false);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_KEYDOWN, boxButton), 1) << "the box lost the keyboard";

  CloseBox();
  EXPECT_FALSE(PlatformHeldByModal(tool));
  EXPECT_EQ(PlatformModalHolder(), nullptr);
  EXPECT_FALSE(PlatformTopmostForModal(tool));
  EXPECT_EQ(ClicksOn(toolButton, {340, 20}), 1) << "the tool window takes clicks again";
}

// Up the owners: each remembers the window it owns (or itself) that was active last, while that one
// is shown.
TEST_F(ModalInputTest, EachOwnerKnowsItsLastActivePopup) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND mainChild = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, main, 1);
  HWND dialog = Make(WS_POPUP | WS_VISIBLE, 0, 220, 200, 100, main);
  HWND inner = Make(WS_POPUP | WS_VISIBLE, 220, 220, 100, 100, dialog);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 320, 0, 100, 100);
  const struct {
    const char* step;
    std::function<void()> act;
    HWND* of;
    HWND* expected;
  } kSteps[] = {
      {"the main window active", [&] { SetActiveWindow(main); }, &main, &main},
      {"the dialog active", [&] { SetActiveWindow(dialog); }, &main, &dialog},
      {"the dialog's own", [] {}, &dialog, &dialog},
      {"an unowned window active", [&] { SetActiveWindow(other); }, &main, &dialog},
      {"the inner dialog active", [&] { SetActiveWindow(inner); }, &main, &inner},
      {"the inner dialog, from the dialog", [] {}, &dialog, &inner},
      {"the inner dialog hidden while another window is active",
       [&] {
         SetActiveWindow(other);
         ShowWindow(inner, SW_HIDE);
       },
       &main, &dialog},
      {"the dialog gone", [&] { DestroyWindow(dialog); }, &main, &main},
      {"a child asks for itself", [] {}, &mainChild, &mainChild},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.step);
    s.act();
    EXPECT_EQ(GetLastActivePopup(*s.of), *s.expected);
  }
  EXPECT_EQ(GetLastActivePopup(nullptr), nullptr);
}

}  // namespace
