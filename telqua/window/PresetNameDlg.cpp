/*
 * Runs the naming dialog. When the name is confirmed, the edit text is checked against the preset
 * store, and only an accepted name is copied into m_szAccepted, with m_bConfirmed set to 1. Giving
 * up or closing sets m_bConfirmed to 0. All three paths end through CDialog::OnOK, so the modal
 * result is IDOK each time and only m_bConfirmed tells them apart.
 */
#include "telqua/window/PresetNameDlg.h"

#include <cstring>

#include "telqua/window/PresetNames.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

BEGIN_MESSAGE_MAP(CPresetNameDlg, CFxDialog)
ON_BN_CLICKED(IDC_NAME_OK, OnConfirm)
ON_BN_CLICKED(IDC_NAME_GIVE_UP, OnGiveUp)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CPresetNameDlg::CPresetNameDlg(const EqPresetTable& store, CWnd* pParent)
    : CFxDialog(IDD_FX_PRESET_NAME, pParent), store_(store) {}

CPresetNameDlg::~CPresetNameDlg() = default;

void CPresetNameDlg::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NAME_CAPTION, m_caption);
  DDX_Control(pDX, IDC_NAME_GIVE_UP, m_giveUp);
  DDX_Control(pDX, IDC_NAME_OK, m_ok);
  DDX_Text(pDX, IDC_NAME_EDIT, m_strName);
}

BOOL CPresetNameDlg::OnInitDialog() {
  // Calls CDialog's handler directly, passing over any CFxDialog set-up.
  CDialog::OnInitDialog();
  AllowDragMove(FALSE);
  m_nBkGradientStyle = 22;
  m_crBkGradient = SkinLightenColor(g_crSkinColor, 51);
  const struct {
    CSkinButton* button;
    UINT icon;
    LPCSTR tip;
  } buttons[] = {{&m_ok, IDI_FX_CONFIRM, "保存"}, {&m_giveUp, IDI_FX_CLOSE, "返回"}};
  for (const auto& b : buttons) {
    b.button->AssignIcons(static_cast<int>(b.icon));
    b.button->ShadeStateColor(CSkinButton::kBackHover, 30);
    b.button->SetTipText(b.tip);
    b.button->EnableTransparency();
  }
  m_caption.SetForeColor(g_crSkinColor).SetTextHighlight(TRUE, 1).SetTransparentBack(TRUE);
  // The flag is set before FxAttachFrame, which receives its address.
  m_bFrameAttachPending = 1;
  FxAttachFrame(this, m_frame, &m_bFrameAttachPending);
  return TRUE;
}

void CPresetNameDlg::OnConfirm() {
  // Copies the edit box into m_strName before the check.
  UpdateData(TRUE);
  const PresetNameProblem problem = CheckPresetName(m_strName, store_);
  // A rejected name shows its message and leaves the dialog open for another try.
  if (problem != PresetNameProblem::kNone) {
    AfxMessageBox(PresetNameMessage(problem));
    return;
  }
  // The buffer is zeroed first because the copy below moves the characters without their
  // terminating zero.
  std::memset(m_szAccepted, 0, sizeof m_szAccepted);
  std::memcpy(m_szAccepted, static_cast<const char*>(m_strName), std::strlen(m_strName));
  m_bConfirmed = 1;
  CDialog::OnOK();
}

void CPresetNameDlg::OnGiveUp() {
  m_bConfirmed = 0;
  CDialog::OnOK();
}

void CPresetNameDlg::OnClose() {
  m_bConfirmed = 0;
  CDialog::OnOK();
  // After the dialog has been ended, WM_CLOSE is still passed on to the default handling.
  Default();
}
