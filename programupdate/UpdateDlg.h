// The update dialog: created hidden at start-up, shown when a verified announcement names a newer
// version. "升级" downloads the archive on a worker thread (once per run), the hub hands the
// download's notices to it, and a whole download that is the announced archive goes to the updater.
#pragma once

#include <functional>
#include <string>

#include "programupdate/UpdateHandOver.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinProgress.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

class CUpdateDlg : public CSkinDialog {
 public:
  static constexpr UINT IDD = IDD_UPDATE;
  static constexpr int kUrlSize = 512;
  using ThreadStarter = std::function<void(AFX_THREADPROC, LPVOID)>;

  explicit CUpdateDlg(CWnd* parent = nullptr);
  ~CUpdateDlg() override;

  // Shows the offer of a newer version; archiveSha256 is the digest the verified announcement gave.
  void Offer(const char* archiveUrl, const char* archiveSha256, int currentVersion, int latestVersion);
  // The hub's update notices.
  void OnLength(LPARAM totalBytes);
  void OnProgress(LPARAM bytesSoFar);
  void OnResult(LPARAM result);

  // Worker: fetches the offered archive into the program folder; a download that is not whole
  // leaves nothing behind.
  static UINT DownloadThread(LPVOID dialog);

  // How the download thread starts (default: a plain worker) and what the hand-over uses.
  void SetThreadStarter(ThreadStarter starter) { m_startThread = std::move(starter); }
  void SetHandOverServices(HandOverServices services) { m_handOver = std::move(services); }

  CString GetText() const;
  CSkinProgress& Progress() { return m_progress; }
  BOOL IsDownloadStarted() const { return m_bDownloadStarted; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnUpgrade();
  afx_msg void OnGiveUp();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void StyleControls();
  void AttachFrame();
  void ShowText(const std::string& text);
  void HandOver();

  BYTE m_bDownloadStarted = 0;
  BYTE m_bArchiveWaiting = 0;  // whole and announced, held back while a job ran
  char m_szArchiveUrl[kUrlSize] = "";
  std::string m_strArchiveSha256;
  ThreadStarter m_startThread;
  HandOverServices m_handOver;
  CSkinFrame m_frame;
  CSkinButton m_chkSkip;
  CSkinLabel m_lblText;
  CSkinProgress m_progress;
  CSkinButton m_btnGiveUp;
  CSkinButton m_btnUpgrade;
  BOOL m_bAttachPending = TRUE;
};

// The update dialog the main window created, while it exists.
extern CUpdateDlg* g_pUpdateDlg;
