#include "tests/pages/PageTestSupport.h"

#include <chrono>
#include <cstdlib>

#include "common/PrivateNotify.h"
#include "platform/base/CodePage.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "shell/app/Globals.h"
#include "skin/paint/SkinProfile.h"

namespace pagestest {

namespace {
PageTest* g_current = nullptr;
}  // namespace

void PageTest::Pump() { PlatformPumpMessages(); }

bool PageTest::PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    Pump();
    Sleep(5);
  }
  return true;
}

std::string PageTest::Artifact(const char* name) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + name;
}

std::string PageTest::Gb(const char* utf8) { return Utf8ToGb(utf8); }
std::string PageTest::Utf8(const char* gb) { return GbToUtf8(gb); }

void PageTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetSkinProfile(SkinProfile{});
  // The resources are read where the build put them; everything else lives in the scratch folder.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
  SetProgramFolderUtf8(Folder());
  g_current = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &HubProc;
  wc.lpszClassName = "PageTestHub";
  RegisterClassA(&wc);
  m_hub = CreateWindowExA(0, "PageTestHub", "hub", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(m_hub, nullptr);
  g_hMainWnd = m_hub;
  PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_boxes.push_back(Box{Utf8(text ? text : ""), Utf8(caption ? caption : ""), type});
    return m_answer;
  });
}

void PageTest::TearDown() {
  Pump();
  PlatformSetMessageBoxHandler(nullptr);
  g_hMainWnd = nullptr;
  g_current = nullptr;
  if (m_host != nullptr) DestroyWindow(m_host);
  if (m_hub != nullptr) DestroyWindow(m_hub);
  Pump();
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

LRESULT CALLBACK PageTest::HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PRIVATE_NOTIFY && g_current != nullptr) {
    {
      std::lock_guard<std::mutex> lock(g_current->m_lock);
      g_current->m_notices.push_back({wParam, lParam});
    }
    if (g_current->onNotice) g_current->onNotice(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND PageTest::Host(int width, int height) {
  m_host = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
  return m_host;
}

std::vector<Notice> PageTest::Notices() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_notices;
}

void PageTest::ClearNotices() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_notices.clear();
}

std::vector<Box> PageTest::Boxes() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_boxes;
}

void PageTest::Click(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
}

void PageTest::Type(HWND box, const char* utf8) {
  Click(box);
  SendMessageA(box, EM_SETSEL, 0, -1);
  TestInputText(utf8);
  Pump();
}

void PageTest::Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
  Pump();
}

}  // namespace pagestest
