/*
 * Builds and styles the notice pop-up and shows or hides it. OnInitDialog binds the controls
 * through DoDataExchange, then sets the background, the progress bar, the label and the close
 * button, and attaches the skin frame. ShowNotice and OnCloseButton switch visibility and keep
 * m_bShown in step with it, which IsShownFlag reports. Other code reaches the one instance through
 * g_pNoticeDlg.
 */
#include "shell/app/NoticeDlg.h"
#include "program/FrameAttach.h"

#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"

// Null until the main window creates the pop-up; DestroyModelessDialogs clears it before deleting
// the dialog.
CNoticeDlg* g_pNoticeDlg = nullptr;

BEGIN_MESSAGE_MAP(CNoticeDlg, CSkinDialog)
  ON_BN_CLICKED(IDC_NOTICE_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(CWnd* parent) : CSkinDialog(IDD, parent) {}

void CNoticeDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NOTICE_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_NOTICE_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_NOTICE_TEXT, m_lblText);
}

BOOL CNoticeDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_NOTICE_BACK);
  m_progress.SetColor(0xFF0000);
  m_progress.SetStep(1);
  // Progress runs from 0 to 100 in steps of 1.
  m_progress.SetRange(0, 100);
  StyleText();
  StyleCloseButton();
  AttachFrame();
  return TRUE;
}

void CNoticeDlg::StyleText() {
  m_lblText.SetFillColor(0xF23410).SetForeColor(0x080808).SetCharHeight(12).SetGradientFill(TRUE, 0);
  m_lblText.m_nGradientStyle = 21;
  // This caption stays until the first ShowNotice replaces it.
  m_lblText.SetCaption("欢迎使用Ardento");
  m_lblText.SetFillColor(0x020202).SetForeColor(0x020202).SetGradientFill(TRUE, 0).SetTransparentBack(TRUE);
}

void CNoticeDlg::StyleCloseButton() {
  m_btnClose.AssignIcons(IDI_NOTICE_CLOSE);
  m_btnClose.ShadeStateColor(CSkinButton::kBackHover, 30, TRUE);
  m_btnClose.SetStateColor(CSkinButton::kTextHover, 0x0202FF, TRUE);
  m_btnClose.SetStateColor(CSkinButton::kTextNormal, 0x9B3705, TRUE);
  // Face colours 0 to 2 all take the shared interface tint.
  for (int i = 0; i < 3; ++i) m_btnClose.m_crFace[i] = g_crInterfaceTint;
  m_btnClose.m_nFaceMode[0] = 21;
  m_btnClose.m_nFaceMode[1] = 21;
  m_btnClose.m_nFaceMode[2] = 22;
  m_btnClose.SetStateColor(CSkinButton::kTextHover, 0x0000FF, TRUE);
  m_btnClose.SetStateColor(CSkinButton::kTextNormal, 0, TRUE);
  m_btnClose.m_nTextEffect = 2;
  m_btnClose.m_bFaceShadow = 1;
  m_btnClose.SetTipText("关闭提示窗口", TRUE);
}

// The frame's close button sends WM_CLOSE, which hides the notice through the cancel handling.
void CNoticeDlg::AttachFrame() { AttachSkinFrameOnce(m_frame, *this, m_bAttachPending, false); }

void CNoticeDlg::OnCloseButton() {
  // The flag is cleared together with the hide so that IsShownFlag reports the notice as hidden.
  m_bShown = 0;
  ShowWindow(SW_HIDE);
}

void CNoticeDlg::ShowNotice(const char* title, const char* text) {
  SetWindowText(title);
  ShowWindow(SW_SHOWNORMAL);
  m_bShown = 1;
  // Invalidate makes the label repaint with the new caption at once.
  m_lblText.SetCaption(text);
  m_lblText.Invalidate();
}

CString CNoticeDlg::GetText() const {
  CString text;
  // This returns the label's window text, which is the caption set last.
  m_lblText.GetWindowText(text);
  return text;
}
