#include "shell/app/OrvaneApp.h"

#include <unistd.h>

#include "platform/base/Path.h"
#include "program/StartFailure.h"
#include "shell/app/OrvaneDlg.h"
#include "shell/app/StartupChecks.h"
#include "shell/app/StartupFailure.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

BOOL COrvaneApp::InitInstance() {
  std::string error;
  if (!AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane", &error)) {
    const std::string script = AfxResourceScriptPath("Orvane");
    const bool readable = ::access(script.c_str(), R_OK) == 0;
    RefuseStart(nullptr, ResourcesRefusal(NativeToPath(script), readable, error).c_str(), kStartupBoxTitle);
    return FALSE;
  }
  SetSkinProfile(SkinProfile{});  // the program's windows take the kit's standard looks
  ResetSkinSettings();
  COrvaneDlg dlg;
  m_pMainWnd = &dlg;
  if (dlg.DoModal() < 0 && !StartFailed()) RefuseStart(nullptr, "程序的主窗口无法打开，程序无法运行", kStartupBoxTitle);
  // The window's destruction ran the teardown; this only covers a window that never existed.
  dlg.Teardown();
  m_pMainWnd = nullptr;
  return FALSE;
}

int COrvaneApp::ExitInstance() {
  const int code = CWinApp::ExitInstance();
  return StartFailed() ? kStartFailedStatus : code;
}
