#include "updater/UpdaterApp.h"

#include <unistd.h>

#include "platform/base/ProgramFolder.h"
#include "updater/UpdaterDlg.h"

BOOL CUpdaterApp::InitInstance() {
  // Every name the updater uses is relative to the program folder.
  if (chdir(ProgramFolderUtf8().c_str()) != 0) return FALSE;
  CUpdaterDlg dlg(nullptr, installedAtStart_);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
