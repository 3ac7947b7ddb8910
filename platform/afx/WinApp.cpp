#include "platform/afx/WinApp.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/afx/Resources.h"
#include "platform/base/Module.h"

namespace {

std::mutex g_lock;
std::vector<CWinApp*> g_apps;

CString ProgramName() {
  char path[4096] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
  exeName_ = ProgramName();
  appName_ = appName != nullptr ? CString(appName) : exeName_;
  m_pszAppName = appName_;
  m_pszExeName = exeName_;
  m_lpCmdLine = cmdLine_;
  m_hInstance = GetModuleHandleA(nullptr);
  m_bAutoDelete = FALSE;
  std::lock_guard<std::mutex> g(g_lock);
  g_apps.push_back(this);
}

CWinApp::~CWinApp() {
  std::lock_guard<std::mutex> g(g_lock);
  for (auto it = g_apps.begin(); it != g_apps.end(); ++it) {
    if (*it == this) {
      g_apps.erase(it);
      break;
    }
  }
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

int CWinApp::Run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    if (AfxPreTranslateMessage(&msg, nullptr)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  exitCode_ = static_cast<int>(msg.wParam);
  return ExitInstance();
}

int CWinApp::ExitInstance() {
  return exitCode_;
}

HICON CWinApp::LoadIcon(UINT id) const {
  return LoadIcon(MAKEINTRESOURCE(id));
}

HICON CWinApp::LoadIcon(LPCSTR name) const {
  return ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

CWinApp* AfxGetApp() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_apps.empty() ? nullptr : g_apps.front();
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  CString line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  app->cmdLine_ = line;
  app->m_lpCmdLine = app->cmdLine_;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
