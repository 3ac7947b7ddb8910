// The update dialog as the main window's update window: created hidden at start-up, its download
// run as one of the program's workers, so that the close path stops and waits for it.
#include "common/PrivateNotify.h"
#include "platform/base/Trace.h"
#include "platform/inet/Inet.h"
#include "program/CloseRequest.h"
#include "program/Globals.h"
#include "program/UpdateWindowPort.h"
#include "program/WorkerThreads.h"
#include "programupdate/UpdateDlg.h"

namespace {

void StartDownloadWorker(AFX_THREADPROC proc, LPVOID dialog) {
  ProgramWorkers().Start(proc, dialog, THREAD_PRIORITY_NORMAL,
                         WorkerStop{[] { InternetAbortTransfers(true); }, [] { InternetAbortTransfers(false); }});
}

// The program ends through its close path, which stops the workers; the updater waits for that.
void CloseProgram() {
  if (g_hMainWnd) ::PostMessageA(g_hMainWnd, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, kCloseWithoutAsking);
}

class UpdateDialogWindow : public IUpdateWindow {
 public:
  explicit UpdateDialogWindow(std::unique_ptr<CUpdateDlg> dialog) : m_dialog(std::move(dialog)) {
    g_pUpdateDlg = m_dialog.get();
  }
  ~UpdateDialogWindow() override {
    g_pUpdateDlg = nullptr;
    m_dialog->DestroyWindow();
  }
  void Offer(const char* archiveUrl, const char* archiveSha256, int currentVersion, int latestVersion) override {
    m_dialog->Offer(archiveUrl, archiveSha256, currentVersion, latestVersion);
  }
  void OnLength(LPARAM totalBytes) override { m_dialog->OnLength(totalBytes); }
  void OnProgress(LPARAM bytesSoFar) override { m_dialog->OnProgress(bytesSoFar); }
  void OnResult(LPARAM result) override { m_dialog->OnResult(result); }

 private:
  std::unique_ptr<CUpdateDlg> m_dialog;
};

}  // namespace

std::unique_ptr<IUpdateWindow> CreateUpdateWindow() {
  auto dialog = std::make_unique<CUpdateDlg>();
  dialog->SetThreadStarter(StartDownloadWorker);
  HandOverServices services = DefaultHandOverServices();
  services.closeProgram = CloseProgram;
  dialog->SetHandOverServices(std::move(services));
  if (!dialog->Create(CUpdateDlg::IDD, nullptr)) {
    ORV_TRACE_ERROR("update", "the update dialog was not created: no update is offered");
    return nullptr;
  }
  ::SetForegroundWindow(dialog->m_hWnd);
  dialog->ShowWindow(SW_HIDE);
  return std::make_unique<UpdateDialogWindow>(std::move(dialog));
}
