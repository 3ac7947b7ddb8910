#include "shell/app/OrvaneApp.h"

#include "shell/app/OrvaneDlg.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

BOOL COrvaneApp::InitInstance() {
  if (!AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane")) return FALSE;
  SetSkinProfile(SkinProfile{});  // the program's windows take the kit's standard looks
  ResetSkinSettings();
  COrvaneDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // The window's destruction ran the teardown; this only covers a window that never existed.
  dlg.Teardown();
  m_pMainWnd = nullptr;
  return FALSE;
}
