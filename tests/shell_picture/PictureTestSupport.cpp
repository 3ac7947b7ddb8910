#include "tests/shell_picture/PictureTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "imaging/JpegFile.h"
#include "platform/base/ProgramFolder.h"
#include "platform/user/WorkerBoxCheck.h"
#include "program/Globals.h"

namespace picturetest {

void Pump() { PlatformPumpMessages(); }

std::string JpegBytes(const std::vector<BYTE>& rgb, UINT width, UINT height, bool colour) {
  ScratchFolder dir;
  const std::string path = dir.File("picture.jpg");
  if (!JpegFile::WriteFromRgb(path.c_str(), rgb.data(), width, height, colour ? TRUE : FALSE, 100)) return {};
  return ReadFile(path);
}

COLORREF ShownPixel(HWND window, int x, int y) {
  UpdateWindow(window);
  Pump();
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

void PictureViewTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  m_previousFolder = ProgramFolderUtf8();
  SetProgramFolderUtf8(m_folder.Path());
  std::filesystem::create_directory(m_folder.File("pic"));
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, "PictureTestOwner", &wc)) {
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PictureTestOwner";
    RegisterClassA(&wc);
  }
  ASSERT_TRUE(m_owner.CreateEx(0, "PictureTestOwner", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 120, nullptr, nullptr));
  g_hMainWnd = m_owner.m_hWnd;
  // A box on the test's thread is answered; one asked for on a worker is a fault.
  PlatformSetWorkerBoxCheck([](const char*, const char* caption) {
    ADD_FAILURE() << "a message box asked for on a worker thread: " << caption;
  });
  PlatformSetMessageBoxHandler([this](HWND, const char*, const char* caption, UINT) {
    if (std::this_thread::get_id() != m_testThread) {
      ++m_workerBoxes;
      ADD_FAILURE() << "a message box from a worker: " << caption;
    }
    return IDOK;
  });
}

void PictureViewTest::TearDown() {
  PlatformSetMessageBoxHandler({});
  PlatformSetWorkerBoxCheck({});
  EXPECT_EQ(m_workerBoxes, 0);
  m_owner.DestroyWindow();  // the view goes with it and deletes itself
  m_view = nullptr;
  g_hMainWnd = nullptr;
  Pump();
  SetProgramFolderUtf8(m_previousFolder);
}

mypicscrollview* PictureViewTest::CreateView() {
  auto* view = static_cast<mypicscrollview*>(RUNTIME_CLASS(mypicscrollview)->CreateObject());
  EXPECT_NE(view, nullptr);
  if (!view) return nullptr;
  EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 50), &m_owner, 1178));
  view->OnInitialUpdate();
  view->m_hOwner = m_owner.m_hWnd;
  view->ShowWindow(SW_HIDE);
  m_view = view;
  return view;
}

}  // namespace picturetest
