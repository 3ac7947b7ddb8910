/*
 * Runs the modal name prompt. OnInitDialog skins the buttons, label and frame and caps the edit
 * box at the record's name length. OnConfirm checks the typed name against the preset table, which
 * is held by reference and only read, and copies its fitted form into m_szName. Both buttons end
 * the dialog with IDOK, so the caller tells them apart only by m_bConfirmed.
 */
#include "voiceadjust/window/VoicePresetNameDlg.h"

#include <cstring>

#include "resources/Brevix/BrevixIds.h"
#include "voiceadjust/window/BrevixModule.h"
#include "voiceadjust/window/VoiceColours.h"

BEGIN_MESSAGE_MAP(CVoicePresetNameDlg, CBrevixDialog)
ON_BN_CLICKED(IDC_PN_CONFIRM, OnConfirm)
ON_BN_CLICKED(IDC_PN_GIVE_UP, OnGiveUp)
END_MESSAGE_MAP()

CVoicePresetNameDlg::CVoicePresetNameDlg(const VoicePresets& presets, CWnd* pParent)
    : CBrevixDialog(IDD_PRESET_NAME, pParent), m_presets(presets) {}

CVoicePresetNameDlg::~CVoicePresetNameDlg() = default;

void CVoicePresetNameDlg::DoDataExchange(CDataExchange* pDX) {
  CBrevixDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PN_GIVE_UP, m_btnGiveUp);
  DDX_Control(pDX, IDC_PN_CONFIRM, m_btnConfirm);
  DDX_Control(pDX, IDC_PN_LABEL, m_lblTitle);
  // m_strName is filled from the edit box only when OnConfirm calls UpdateData(TRUE).
  DDX_Text(pDX, IDC_PN_NAME, m_strName);
}

BOOL CVoicePresetNameDlg::OnInitDialog() {
  CBrevixDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_VA_TITLE_BACK);
  const struct {
    CSkinButton* button;
    int icon;
    LPCSTR tip;
  } buttons[] = {{&m_btnConfirm, IDI_VA_CONFIRM, "保存"}, {&m_btnGiveUp, IDI_VA_BACK, "返回"}};
  for (const auto& b : buttons) {
    b.button->AssignIcons(b.icon);
    b.button->ShadeStateColor(CSkinButton::kBackHover, 30);
    b.button->SetTipText(b.tip);
    b.button->EnableTransparency();
  }
  m_lblTitle.SetForeColor(kVoiceSkinColour).SetGradientFill(TRUE, 0x000001).SetTransparentBack(TRUE);
  // A record keeps at most 63 bytes of a name; the box takes no more.
  ::SendDlgItemMessageA(m_hWnd, IDC_PN_NAME, EM_LIMITTEXT, VoicePresets::kNameBytes, 0);
  ApplyFrameSkin();
  return TRUE;
}

BOOL CVoicePresetNameDlg::ApplyFrameSkin() {
  m_frame.InitSkin("");
  if (m_bFirstFrame) {
    // Notification stays off, so the caption's close button closes the dialog.
    m_frame.AttachDialog(this);
    m_bFirstFrame = FALSE;
  }
  // SWP_FRAMECHANGED makes the window recompute its frame, so the new skin shows without a move or
  // resize.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return TRUE;
}

void CVoicePresetNameDlg::OnConfirm() {
  if (!UpdateData(TRUE)) return;
  // kFull falls to default and the name is accepted; the page checks fullness before opening the
  // dialog, and Save checks it again.
  switch (m_presets.Check(m_strName)) {
    case VoicePresets::SaveResult::kEmptyName:
      MessageBoxA(m_hWnd, "必须输入音效模式名称", BrevixTitle(), MB_OK);
      return;
    case VoicePresets::SaveResult::kDuplicateName:
      MessageBoxA(m_hWnd, "输入音效模式名称已存在", BrevixTitle(), MB_OK);
      return;
    default:
      break;
  }
  // FitName gives at most kNameBytes bytes, so the copy with its terminator fits the kNameBytes +
  // 1 bytes of m_szName.
  const std::string name = VoicePresets::FitName(m_strName);
  std::memcpy(m_szName, name.c_str(), name.size() + 1);
  m_bConfirmed = 1;
  EndDialog(IDOK);
}

void CVoicePresetNameDlg::OnGiveUp() {
  // Giving up also ends with IDOK; only the cleared flag marks it.
  m_bConfirmed = 0;
  EndDialog(IDOK);
}
