// The close path: asked for while a job runs, it stops every worker and waits for it before it
// frees the dialogs, the voice and the key data, so no worker touches freed state and no file
// is left half written.
#include <cstdlib>

#include "program/Globals.h"
#include "program/PictureViewPort.h"
#include "program/UpdateWindowPort.h"
#include "program/WorkerThreads.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/NoticeDlg.h"
#include "shell/app/OrvaneDlg.h"
#include "shell/app/ProgramInstance.h"
#include "shell/app/SignalClose.h"

void COrvaneDlg::ClosePath(bool ask) {
  if (m_bTornDown) return;
  // Asked first also while a modal dialog is up: the window manager's close reaches this window then.
  if (ask && m_bStarted && g_bBusy == 1 &&
      MessageBoxA(m_hWnd, "Ardento 还有音乐在播放或处理 是否停止退出(Y/N)", "Ardento", MB_YESNO) != IDYES) {
    return;
  }
  if (!IsWindowEnabled() || !m_bStarted) {
    // A modal dialog runs above the main window and uses what the teardown frees, or the start-up
    // is not through (a box of its own may be up, owned by nobody). WM_QUIT ends every modal loop
    // in turn, the main window's last; the program frees the rest after that.
    PostQuitMessage(0);
    return;
  }
  Teardown();
  EndDialog(IDOK);
}

void COrvaneDlg::Teardown() {
  if (m_bTornDown) return;
  m_bClosing = true;
  SetSignalCloseTarget(nullptr);
  SetActivationTarget(nullptr);
  for (auto& page : m_pages) {
    if (page) page->OnMainWindowClosing();
  }
  ProgramWorkers().StopAndJoin();
  DestroyModelessDialogs();
  ReleaseSpeech();
  std::free(g_pTemplateAudio);
  g_pTemplateAudio = nullptr;
  g_nTemplateAudioBytes = 0;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    FreeRecordArrays();
  }
  g_hMainWnd = nullptr;
  m_bTornDown = true;
}

// WM_QUIT (a signal while a modal dialog runs) ends the window without the close path; its
// children and the views the teardown frees still exist only until here.
void COrvaneDlg::OnDestroy() {
  Teardown();
  CSkinDialog::OnDestroy();
}

void COrvaneDlg::DestroyModelessDialogs() {
  CloseAnalyseDialog();
  if (CNoticeDlg* notice = g_pNoticeDlg) {
    g_pNoticeDlg = nullptr;
    notice->DestroyWindow();
    delete notice;
  }
  m_pUpdateWindow.reset();
  m_pPictureView.reset();
}
