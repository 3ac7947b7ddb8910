#include "programupdate/UpdateDlg.h"

#include <cstdio>

#include "online/HttpTransfer.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/FrameAttach.h"
#include "program/Globals.h"
#include "program/ProgramVersion.h"
#include "programupdate/UpdateTexts.h"
#include "resources/Orvane/OrvaneIds.h"

CUpdateDlg* g_pUpdateDlg = nullptr;

namespace {

constexpr int kLargestArchive = 0x200000;
constexpr int kSuccess = 6;

void StartPlainThread(AFX_THREADPROC proc, LPVOID parameter) { AfxBeginThread(proc, parameter); }

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateDlg, CSkinDialog)
  ON_BN_CLICKED(IDC_UPDATE_UPGRADE, OnUpgrade)
  ON_BN_CLICKED(IDC_UPDATE_GIVE_UP, OnGiveUp)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CUpdateDlg::CUpdateDlg(CWnd* parent)
    : CSkinDialog(IDD, parent), m_startThread(StartPlainThread), m_handOver(DefaultHandOverServices()) {}

CUpdateDlg::~CUpdateDlg() = default;

void CUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UPDATE_SKIP, m_chkSkip);
  DDX_Control(pDX, IDC_UPDATE_TEXT, m_lblText);
  DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_UPDATE_GIVE_UP, m_btnGiveUp);
  DDX_Control(pDX, IDC_UPDATE_UPGRADE, m_btnUpgrade);
}

BOOL CUpdateDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_NOTICE_BACK);
  m_progress.SetRange(0, 100);
  m_progress.SetStep(1);
  m_progress.SetRange32(0, kLargestArchive);
  StyleControls();
  ShowText("欢迎使用Ardento");
  m_bDownloadStarted = 0;
  m_chkSkip.SetChecked(FALSE);
  AttachFrame();
  return TRUE;
}

void CUpdateDlg::StyleControls() {
  m_progress.SetColor(0xFF0000);
  m_lblText.SetFillColor(0xF23410).SetForeColor(0x080808).SetCharHeight(12).SetGradientFill(TRUE, 0);
  m_lblText.SetFillColor(0x020202).SetForeColor(0x020202).SetTransparentBack(TRUE);
  const struct {
    CSkinButton* button;
    const char* tip;
  } buttons[] = {{&m_chkSkip, "软件升级选择"}, {&m_btnGiveUp, "暂时不升级"}, {&m_btnUpgrade, "开始软件升级"}};
  for (const auto& b : buttons) {
    b.button->ShadeStateColor(CSkinButton::kBackHover, 30, TRUE);
    b.button->SetStateColor(CSkinButton::kTextHover, RGB(255, 0, 0), TRUE);
    b.button->SetStateColor(CSkinButton::kTextNormal, RGB(0, 0, 0), TRUE);
    for (int i = 0; i < 3; ++i) b.button->m_crFace[i] = g_crInterfaceTint;
    b.button->m_nFaceMode[0] = 21;
    b.button->m_nFaceMode[1] = 21;
    b.button->m_nFaceMode[2] = 22;
    b.button->m_nTextEffect = 2;
    b.button->m_bFaceShadow = 1;
    b.button->SetTipText(b.tip, TRUE);
  }
}

// The frame's close button sends WM_CLOSE, which hides the dialog through the cancel handling.
void CUpdateDlg::AttachFrame() { AttachSkinFrameOnce(m_frame, *this, m_bAttachPending, false); }

// The label draws its text over the dialog's picture: the picture under it is painted again first,
// so that each text shows alone, and the dialog's own painting never covers a text after it.
void CUpdateDlg::ShowText(const std::string& text) {
  m_lblText.SetCaption(text.c_str());
  CRect place;
  m_lblText.GetWindowRect(&place);
  ScreenToClient(&place);
  ::RedrawWindow(m_hWnd, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

CString CUpdateDlg::GetText() const {
  CString text;
  m_lblText.GetWindowText(text);
  return text;
}

void CUpdateDlg::Offer(const char* archiveUrl, const char* archiveSha256, int currentVersion, int latestVersion) {
  // A later announcement does not change the archive that is being fetched or waits to be installed.
  if (m_bDownloadStarted) return;
  SetWindowText("Ardento软件升级");
  ShowWindow(SW_SHOW);
  std::snprintf(m_szArchiveUrl, sizeof m_szArchiveUrl, "%s", archiveUrl);
  m_strArchiveSha256 = archiveSha256;
  ShowText(UpdateOfferText(currentVersion, latestVersion));
}

void CUpdateDlg::OnUpgrade() {
  if (m_bArchiveWaiting) {
    HandOver();
    return;
  }
  if (m_bDownloadStarted || !m_szArchiveUrl[0]) return;
  m_bDownloadStarted = 1;
  m_startThread(DownloadThread, this);
}

void CUpdateDlg::OnGiveUp() {
  if (m_chkSkip.IsChecked()) {
    m_chkSkip.SetChecked(FALSE);
    SkipVersion(g_nLatestVersion);
  }
  ShowWindow(SW_HIDE);
}

void CUpdateDlg::OnShowWindow(BOOL show, UINT status) {
  CSkinDialog::OnShowWindow(show, status);
  m_chkSkip.SetChecked(FALSE);
}

void CUpdateDlg::OnLength(LPARAM totalBytes) {
  m_progress.SetRange32(0, static_cast<int>(totalBytes));
  m_progress.Invalidate();
}

void CUpdateDlg::OnProgress(LPARAM bytesSoFar) {
  ShowText(UpdateProgressText(bytesSoFar));
  m_progress.SetPos(static_cast<int>(bytesSoFar));
}

void CUpdateDlg::OnResult(LPARAM result) {
  const std::string text = UpdateResultText(result);
  if (text.empty()) return;
  ShowText(text);
  if (result == kSuccess) HandOver();
}

// The download is whole: it goes to the updater once it proves to be the announced archive and
// no job runs.
void CUpdateDlg::HandOver() {
  m_bArchiveWaiting = 0;
  const HandOverResult result = HandOverToUpdater(ProgramFolderGb(), m_strArchiveSha256, m_handOver);
  if (result == HandOverResult::kBusy) m_bArchiveWaiting = 1;
  if (result != HandOverResult::kStarted) ShowText(HandOverText(result));
}

UINT CUpdateDlg::DownloadThread(LPVOID dialog) {
  // The dialog may go with the program's close once the last notice is handled: copy what is needed.
  const std::string url = static_cast<CUpdateDlg*>(dialog)->m_szArchiveUrl;
  const std::string path = UpdateArchivePath(ProgramFolderGb());
  CHttpTransfer transfer;
  if (!transfer.DownloadToFile(url.c_str(), path.c_str())) {
    ORV_TRACE_WARN("update", "download of %s failed: the partial archive is deleted", url.c_str());
    DeleteFileA(path.c_str());
  }
  return 0;
}
