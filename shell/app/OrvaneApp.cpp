#include "shell/app/OrvaneApp.h"

#include "shell/app/OrvaneDlg.h"
#include "skin/controls/SkinHost.h"
#include "skin/windows/SkinSettings.h"

BOOL COrvaneApp::InitInstance() {
  if (!AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane")) return FALSE;
  SetSkinHost(SkinHost::Orvane);
  ResetSkinSettings(SkinHost::Orvane);
  COrvaneDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // Esc, Enter and a plain WM_CLOSE end the dialog without the close path: free what it holds now.
  dlg.Teardown();
  m_pMainWnd = nullptr;
  return FALSE;
}
