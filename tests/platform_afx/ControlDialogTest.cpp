// Data exchange with the standard controls of a dialog.
#include "AfxFixture.h"

namespace afxtest {
namespace {

// Members start at non-default values (a text, index 1, checked) so the test can tell that
// creating the dialog wrote them into the controls, and that UpdateData(TRUE) later overwrote them
// from the controls.
class ControlsDlg : public CDialog {
 public:
  ControlsDlg() : CDialog(IDD_CONTROLS) {}
  CComboBox m_combo;
  CButton m_check;
  CString m_text = "文本";
  int m_index = 1;
  int m_checked = 1;

 protected:
  // The two DDX_Control calls attach m_combo and m_check to their items. The test then reads and
  // changes the controls through those objects.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_CONTROLS_COMBO, m_combo);
    DDX_Control(dx, IDC_CONTROLS_CHECK, m_check);
    DDX_Text(dx, IDC_CONTROLS_TEXT, m_text);
    // With m_index 1, creation selects the second of the three strings added in OnInitDialog.
    // Reading back stores the current selection's index.
    DDX_CBIndex(dx, IDC_CONTROLS_COMBO, m_index);
    DDX_Check(dx, IDC_CONTROLS_CHECK, m_checked);
  }
  BOOL OnInitDialog() override {
    // The list is filled before the base exchange selects in it.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_CONTROLS_COMBO);
    // Three entries give indexes 0 to 2, so both the initial selection 1 and the later selection 2
    // exist.
    for (const char* s : {"甲", "乙", "丙"}) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return CDialog::OnInitDialog();
  }
};

TEST_F(AfxTest, DataExchangeWithTheStandardControls) {
  ControlsDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
  // A non-null handle shows the exchange run by Create attached the combo object.
  ASSERT_NE(dlg.m_combo.m_hWnd, nullptr);
  CString text;
  dlg.GetDlgItemText(IDC_CONTROLS_TEXT, text);
  EXPECT_EQ(text, "文本");
  EXPECT_EQ(dlg.m_combo.GetCurSel(), 1);
  dlg.m_combo.GetLBText(2, text);
  EXPECT_EQ(text, "丙");
  EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);

  dlg.SetDlgItemText(IDC_CONTROLS_TEXT, "新");
  dlg.m_combo.SetCurSel(2);
  dlg.m_check.SetCheck(BST_UNCHECKED);
  // The controls were changed directly above, so this exchange must pull the text "新", index 2 and
  // unchecked (0) into the members.
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_text, "新");
  EXPECT_EQ(dlg.m_index, 2);
  EXPECT_EQ(dlg.m_checked, 0);
  dlg.DestroyWindow();
  // Destroying the dialog leaves the attached control object without a handle.
  EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr);
}

class RadioDlg : public CDialog {
 public:
  RadioDlg() : CDialog(IDD_RADIOS) {}
  int m_choice = 1;

 protected:
  // m_choice counts buttons from IDC_RADIO_ONE in its group: 1 means the second button is checked
  // on creation.
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, IDC_RADIO_ONE, m_choice); }
};

TEST_F(AfxTest, ArrowsMoveWithinARadioGroupAndChooseIt) {
  RadioDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_RADIOS));
  dlg.ShowWindow(SW_SHOW);
  PlatformPumpMessages();
  HWND one = ::GetDlgItem(dlg, IDC_RADIO_ONE), two = ::GetDlgItem(dlg, IDC_RADIO_TWO),
       three = ::GetDlgItem(dlg, IDC_RADIO_THREE);
  EXPECT_EQ(::IsDlgButtonChecked(dlg, IDC_RADIO_TWO), 1u);  // from the member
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
    // The message is built by hand and addressed to the current focus, so only IsDialogMessage's
    // own arrow handling can move the selection.
    EXPECT_TRUE(IsDialogMessage(dlg, &m));
    EXPECT_EQ(::GetFocus(), s.focus) << s.vk;
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_choice, s.choice) << s.vk;
  }
  // OK is expected to be alone in its group, so the next group item from it is OK itself.
  EXPECT_EQ(GetNextDlgGroupItem(dlg, ::GetDlgItem(dlg, IDOK), FALSE), ::GetDlgItem(dlg, IDOK));
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace afxtest
