#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Platform.h"
#include "platform/display/Display.h"
#include "updater/UpdaterDlg.h"

// The countdown window as the updater shows it, with the resources it ships.
TEST(UpdaterDlg, ShowsTheCountdownTicks) {
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Pelluck"));
  CUpdaterDlg dlg;
  ASSERT_TRUE(dlg.Create(CUpdaterDlg::IDD));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, CString("请稍候..."));

  // Two ticks count down; the third one would install and restart.
  const char* expected[] = {"即将在2秒后重新启动服务程序...", "即将在1秒后重新启动服务程序..."};
  for (const char* text : expected) {
    dlg.SendMessage(WM_TIMER, 1, 0);
    CString shown;
    dlg.GetDlgItemText(1000, shown);
    EXPECT_EQ(shown, CString(text));
  }
  dlg.ShowWindow(SW_SHOW);
  dlg.UpdateWindow();
  const std::string picture = std::string(ORV_BIN_DIR) + "/../test-artifacts/updater.png";
  EXPECT_TRUE(PlatformSaveWindowPng(dlg.m_hWnd, picture.c_str()));
  dlg.DestroyWindow();
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}
