/*
 * Checks that download progress and status notices reach a real window on the test thread.
 * NoticeProc appends every private notice to g_received, and the fixture filters that list by
 * notice code. One test hands the window to an HTTP client directly. The other makes the window
 * the main window, runs the catalogue sync on a worker thread, and pumps messages until the worker
 * ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/PrivateNotify.h"
#include "online/DictDownloadThread.h"
#include "online/HttpClient.h"
#include "platform/base/Base.h"
#include "platform/user/User.h"
#include "program/Globals.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

// Filled only on the test thread, by NoticeProc; SetUp clears it before each test.
std::vector<std::pair<WPARAM, LPARAM>> g_received;

LRESULT CALLBACK NoticeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PRIVATE_NOTIFY) {
    g_received.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window of the test thread that keeps the notices it is sent.
class NoticeWindow : public ::testing::Test {
 protected:
  HWND window = nullptr;
  void SetUp() override {
    g_received.clear();
    // The function-local static registers the class once per process, because a second
    // RegisterClassA with the same name would fail and leave atom at 0.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = NoticeProc;
      wc.lpszClassName = "OrvOnlineNoticeWindow";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    window = CreateWindowExA(0, "OrvOnlineNoticeWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
  }
  std::vector<LPARAM> Details(WPARAM code) const {
    std::vector<LPARAM> out;
    for (const auto& n : g_received) {
      if (n.first == code) out.push_back(n.second);
    }
    return out;
  }
};

TEST_F(NoticeWindow, ProgressReachesTheWindow) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackServer::Ok(std::string(10000, 'q')); });
  CHttpClient client;
  client.m_hProgressWnd = window;
  BYTE* data = nullptr;
  int size = 0;
  EXPECT_EQ(client.GetBinary(server.Url("/x").c_str(), data, size), -1);
  std::free(data);
  // The 10000-byte reply is expected to show as progress 8192, then 10000 twice. These are read
  // straight after the call, with no message pumping in between.
  EXPECT_EQ(Details(PN_DOWNLOAD_PROGRESS), (std::vector<LPARAM>{8192, 10000, 10000}));
}

TEST_F(NoticeWindow, SynchronisationThreadReportsToTheMainWindow) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  ScratchFolder dir;
  ResetCatalogueState(dir.Path());
  // Set after ResetCatalogueState, which overwrites g_hMainWnd.
  g_hMainWnd = window;
  std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server.DataBase().c_str());
  // Created suspended so m_bAutoDelete can be cleared first. Otherwise MFC would delete the thread
  // object when the thread ends, and m_hThread could no longer be waited on or the object deleted
  // here.
  CWinThread* worker = AfxBeginThread(DictDownloadThread, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;
  worker->ResumeThread();
  // The worker waits in SendMessage until this thread has handled each notice; it has ended before
  // the folder goes away.
  const auto pump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  const bool ended =
      testwait::Until([&] { return WaitForSingleObject(worker->m_hThread, 0) == WAIT_OBJECT_0; }, pump);
  ASSERT_TRUE(ended) << "the worker still runs";
  delete worker;
  EXPECT_EQ(Details(PN_STATUS_TEXT).size(), 3u);
  EXPECT_FALSE(Details(PN_DOWNLOAD_PROGRESS).empty());
  EXPECT_EQ(g_bCatalogueCurrent, 1);
}

}  // namespace
