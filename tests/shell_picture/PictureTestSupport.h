// The picture view as the main window holds it: a child of a shown window, over a scratch
// program folder, with pictures written for the test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "pictureview/mypicscrollview.h"
#include "platform/Platform.h"
#include "tests/shell_online/TestSupport.h"

namespace picturetest {

void Pump();
// A JPEG of the given rows (packed RGB, top row first).
std::string JpegBytes(const std::vector<BYTE>& rgb, UINT width, UINT height, bool colour);
// The pixel the window shows at a client point.
COLORREF ShownPixel(HWND window, int x, int y);

class PictureViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A hidden view over (0, 0, 100, 50) of the owner, as the main window creates it.
  mypicscrollview* CreateView();
  std::string Folder() const { return m_folder.Path(); }
  std::string File(const std::string& name) const { return m_folder.File(name); }

  CWnd m_owner;
  mypicscrollview* m_view = nullptr;
  // Message boxes asked for on another thread than the test's: the workers must show none.
  std::thread::id m_testThread = std::this_thread::get_id();
  std::atomic<int> m_workerBoxes{0};

 private:
  ScratchFolder m_folder;
  std::string m_previousFolder;
};

}  // namespace picturetest
