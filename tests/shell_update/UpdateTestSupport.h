// The update dialog headless in a scratch program folder: the program's resources, a stand-in of
// the main window's hub that hands the download's notices to the dialog, and a hand-over whose
// updater start and program close are recorded instead of done.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "programupdate/UpdateDlg.h"
#include "tests/shell_online/TestSupport.h"

namespace updatetest {

// Runs the queue until the condition holds or a generous deadline passes.
bool PumpUntil(const std::function<bool()>& condition);
void Pump();
std::string Artifact(const char* name);
std::string Sha256Of(const std::string& bytes);
// Clicks the middle of a window through the real input path.
void ClickOn(HWND window);

class UpdateDlgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Offers version 9 with the archive address and the digest the announcement names.
  void Offer(const std::string& url, const std::string& sha256);
  void WaitForDownloads();
  CWnd* Item(UINT id) { return m_dlg.GetDlgItem(id); }
  std::string Text() const;
  std::string Folder() const { return m_folder.Path(); }
  std::string File(const std::string& name) const { return m_folder.File(name); }
  std::string Setting(const char* key) const;

  CUpdateDlg m_dlg;
  HWND m_hub = nullptr;
  std::atomic<int> m_threadsStarted{0};
  std::vector<std::string> m_updaterStarts;
  int m_closes = 0;
  bool m_startSucceeds = true;

 private:
  ScratchFolder m_folder;
  std::string m_previousFolder;
  std::vector<std::thread> m_threads;
};

}  // namespace updatetest
