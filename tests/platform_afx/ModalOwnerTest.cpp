// Who owns a modal dialog or box opened from a dialog that runs over the main window: a dialog
// without a parent is owned by the window in front of the main window (its last active pop-up), a
// box by the window it was opened from; that owner is disabled while it runs and active again after.
#include "AfxFixture.h"

namespace afxtest {
namespace {

constexpr UINT kOpenInner = WM_APP + 20, kLook = WM_APP + 21;

enum class Inner { kDialogWithoutParent, kClassLibraryBox, kBoxForAChild };

// What the inner dialog or box saw of the windows under it while it ran, and after.
struct Seen {
  HWND front = nullptr;
  HWND owner = nullptr;
  bool frontEnabled = true;
  bool mainEnabled = true;
  bool frontEnabledAfter = false;
  HWND activeAfter = nullptr;
};

void Look(Seen* seen, HWND inner, HWND front, HWND main) {
  seen->owner = ::GetWindow(inner, GW_OWNER);
  seen->frontEnabled = ::IsWindowEnabled(front) != FALSE;
  seen->mainEnabled = ::IsWindowEnabled(main) != FALSE;
}

// A dialog that posts itself a message once it runs.
class PostingDlg : public CDialog {
 public:
  explicit PostingDlg(UINT first) : CDialog(IDD_SAMPLE), first_(first) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    PostMessage(first_);
    return TRUE;
  }

 private:
  UINT first_;
};

class InnerDlg : public PostingDlg {
 public:
  InnerDlg(Seen* seen, HWND front, HWND main) : PostingDlg(kLook), seen_(seen), front_(front), main_(main) {}

 protected:
  afx_msg LRESULT OnLook(WPARAM, LPARAM) {
    Look(seen_, m_hWnd, front_, main_);
    EndDialog(IDOK);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  Seen* seen_;
  HWND front_, main_;
};

BEGIN_MESSAGE_MAP(InnerDlg, PostingDlg)
  ON_MESSAGE(kLook, OnLook)
END_MESSAGE_MAP()

// The dialog in front of the main window; once it runs it opens the inner dialog or box.
class FrontDlg : public PostingDlg {
 public:
  FrontDlg(Inner inner, HWND main) : PostingDlg(kOpenInner), inner_(inner), main_(main) {}
  Seen seen;

 protected:
  afx_msg LRESULT OnOpenInner(WPARAM, LPARAM) {
    seen.front = m_hWnd;
    switch (inner_) {
      case Inner::kDialogWithoutParent: {
        InnerDlg dialog(&seen, m_hWnd, main_);
        dialog.DoModal();
        break;
      }
      case Inner::kClassLibraryBox:
        PostMessage(kLook);  // taken inside the box's own loop
        AfxMessageBox("框");
        break;
      case Inner::kBoxForAChild:
        PostMessage(kLook);
        ::MessageBoxA(::GetDlgItem(m_hWnd, IDC_NAME), "框", "标题", MB_OK);
        break;
    }
    seen.frontEnabledAfter = IsWindowEnabled() != FALSE;
    seen.activeAfter = ::GetActiveWindow();
    EndDialog(IDOK);
    return 0;
  }
  // The box is the active window while its loop runs.
  afx_msg LRESULT OnLook(WPARAM, LPARAM) {
    const HWND box = ::GetActiveWindow();
    Look(&seen, box, m_hWnd, main_);
    ::PostMessageA(box, WM_CLOSE, 0, 0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  Inner inner_;
  HWND main_;
};

BEGIN_MESSAGE_MAP(FrontDlg, PostingDlg)
  ON_MESSAGE(kOpenInner, OnOpenInner)
  ON_MESSAGE(kLook, OnLook)
END_MESSAGE_MAP()

class ModalOwnerTest : public AfxTest {
 protected:
  CWnd main;

  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AfxModalOwnerMain";
    RegisterClassA(&wc);
    ASSERT_TRUE(main.CreateEx(0, "AfxModalOwnerMain", "main", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr));
    AfxSetMainWnd(&main);
    ::SetActiveWindow(main.m_hWnd);
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    main.DestroyWindow();
    AfxTest::TearDown();
  }
};

TEST_F(ModalOwnerTest, WhatOpensOverADialogInFrontOfTheMainWindowIsOwnedByItAndHoldsIt) {
  const struct {
    const char* what;
    Inner inner;
  } kCases[] = {
      {"a dialog without a parent", Inner::kDialogWithoutParent},
      {"the class library's box", Inner::kClassLibraryBox},
      {"a box for a control of the dialog", Inner::kBoxForAChild},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FrontDlg front(c.inner, main.m_hWnd);
    EXPECT_EQ(front.DoModal(), IDOK);
    ASSERT_NE(front.seen.front, nullptr) << "nothing ran";
    EXPECT_EQ(front.seen.owner, front.seen.front) << (front.seen.owner == main.m_hWnd ? "owned by the main window" : "");
    EXPECT_FALSE(front.seen.frontEnabled) << "the dialog in front took input while it ran";
    EXPECT_FALSE(front.seen.mainEnabled);
    EXPECT_TRUE(front.seen.frontEnabledAfter);
    EXPECT_EQ(front.seen.activeAfter, front.seen.front) << "activation did not come back to the dialog in front";
    EXPECT_TRUE(::IsWindowEnabled(main.m_hWnd));
  }
}

}  // namespace
}  // namespace afxtest
