// Data exchange with the standard controls of a dialog.
#include "AfxFixture.h"

namespace afxtest {
namespace {

class ControlsDlg : public CDialog {
 public:
  ControlsDlg() : CDialog(110) {}
  CComboBox m_combo;
  CButton m_check;
  CString m_text = "文本";
  int m_index = 1;
  int m_checked = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1102, m_combo);
    DDX_Control(dx, 1103, m_check);
    DDX_Text(dx, 1101, m_text);
    DDX_CBIndex(dx, 1102, m_index);
    DDX_Check(dx, 1103, m_checked);
  }
  BOOL OnInitDialog() override {
    // The list is filled before the base exchange selects in it.
    HWND combo = ::GetDlgItem(m_hWnd, 1102);
    for (const char* s : {"甲", "乙", "丙"}) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return CDialog::OnInitDialog();
  }
};

TEST_F(AfxTest, DataExchangeWithTheStandardControls) {
  ControlsDlg dlg;
  ASSERT_TRUE(dlg.Create(110));
  ASSERT_NE(dlg.m_combo.m_hWnd, nullptr);
  CString text;
  dlg.GetDlgItemText(1101, text);
  EXPECT_EQ(text, "文本");
  EXPECT_EQ(dlg.m_combo.GetCurSel(), 1);
  dlg.m_combo.GetLBText(2, text);
  EXPECT_EQ(text, "丙");
  EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);

  dlg.SetDlgItemText(1101, "新");
  dlg.m_combo.SetCurSel(2);
  dlg.m_check.SetCheck(BST_UNCHECKED);
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_text, "新");
  EXPECT_EQ(dlg.m_index, 2);
  EXPECT_EQ(dlg.m_checked, 0);
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr);
}

class RadioDlg : public CDialog {
 public:
  RadioDlg() : CDialog(120) {}
  int m_choice = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 1201, m_choice); }
};

TEST_F(AfxTest, ArrowsMoveWithinARadioGroupAndChooseIt) {
  RadioDlg dlg;
  ASSERT_TRUE(dlg.Create(120));
  dlg.ShowWindow(SW_SHOW);
  PlatformPumpMessages();
  HWND one = ::GetDlgItem(dlg, 1201), two = ::GetDlgItem(dlg, 1202), three = ::GetDlgItem(dlg, 1203);
  EXPECT_EQ(::IsDlgButtonChecked(dlg, 1202), 1u);  // from the member
  ::SetFocus(two);
  const struct {
    UINT vk;
    HWND focus;
    int choice;
  } steps[] = {{VK_DOWN, three, 2}, {VK_DOWN, one, 0}, {VK_UP, three, 2}, {VK_LEFT, two, 1}};
  for (const auto& s : steps) {
    MSG m{};
    m.hwnd = ::GetFocus();
    m.message = WM_KEYDOWN;
    m.wParam = s.vk;
    EXPECT_TRUE(IsDialogMessage(dlg, &m));
    EXPECT_EQ(::GetFocus(), s.focus) << s.vk;
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_choice, s.choice) << s.vk;
  }
  EXPECT_EQ(GetNextDlgGroupItem(dlg, ::GetDlgItem(dlg, IDOK), FALSE), ::GetDlgItem(dlg, IDOK));
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace afxtest
