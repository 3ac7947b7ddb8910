#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/afx/ResourceScript.h"
#include "platform/display/Display.h"
#include "resources/Pelluck/PelluckIds.h"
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

// The script and the code take their ids from one header, so every id the code asks for is there.
TEST(UpdaterDlg, ScriptHoldsEveryResourceTheCodeAsksFor) {
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(LoadResourceScript(std::string(ORV_SOURCE_DIR) + "/resources/Pelluck/Pelluck.rc", t, error))
      << error;
  const std::string updater = ResourceKey(MAKEINTRESOURCE(IDD_UPDATER));
  ASSERT_EQ(t.dialogs.count(updater), 1u);
  const auto& items = t.dialogs[updater].items;
  EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                          [](const DialogItemTemplate& i) { return i.id == IDC_COUNTDOWN; }));
  EXPECT_EQ(t.dialogs.count(ResourceKey(MAKEINTRESOURCE(IDD_ABOUTBOX))), 1u);
  EXPECT_EQ(t.icons.count(ResourceKey(MAKEINTRESOURCE(IDR_MAINFRAME))), 1u);
  EXPECT_EQ(t.strings.count(IDS_ABOUTBOX), 1u);
}
