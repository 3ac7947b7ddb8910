#include "shell/app/AnalyseProgressDlg.h"

#include "program/AnalyseProgressPort.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"

CAnalyseProgressDlg* g_pAnalyseDlg = nullptr;

namespace {

// The pop-up the main window holds open (g_pAnalyseDlg), as the scans find it.
AnalysePopupControls OpenPopup() {
  CAnalyseProgressDlg* dialog = g_pAnalyseDlg;
  if (dialog == nullptr) return {};
  return {dialog->Progress().m_hWnd, dialog->FileLabel().m_hWnd};
}

}  // namespace

BEGIN_MESSAGE_MAP(CAnalyseProgressDlg, CSkinDialog)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CAnalyseProgressDlg::CAnalyseProgressDlg(CWnd* parent) : CSkinDialog(IDD, parent) {
  SetAnalysePopupFinder(&OpenPopup);
}

void CAnalyseProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ANALYSE_FILE, m_lblFile);
  DDX_Control(pDX, IDC_ANALYSE_PROGRESS, m_progress);
}

BOOL CAnalyseProgressDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_ANALYSE_BACK);
  ResetProgress();
  m_lblFile.SetFillColor(0xC06036).SetForeColor(0x080808).SetFaceName("楷体_GB2312").SetCharHeight(14);
  m_lblFile.SetGradientFill(TRUE, 1);
  m_lblFile.m_nGradientStyle = 7;
  return TRUE;
}

void CAnalyseProgressDlg::OnShowWindow(BOOL show, UINT status) {
  CSkinDialog::OnShowWindow(show, status);
  ResetProgress();
}

void CAnalyseProgressDlg::ResetProgress() {
  m_progress.SetColor(0x0000FF);
  m_progress.SetStep(1);
  m_progress.SetRange(0, 100);
}
