#include "tests/pages/PageTestSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "common/PrivateNotify.h"
#include "platform/base/CodePage.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "program/Globals.h"
#include "shell/app/ColorScheme.h"
#include "skin/paint/SkinProfile.h"

namespace pagestest {

namespace {
PageTest* g_current = nullptr;
}  // namespace

// As the program's message loop does: keys reach the windows' PreTranslateMessage first.
void PageTest::Pump() {
  for (int round = 0; round < 50; ++round) {
    MSG m;
    bool any = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (m.message == WM_QUIT) continue;
      if (AfxPreTranslateMessage(&m, nullptr)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (!any && PlatformPumpMessages() == 0) return;
  }
}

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

std::string PageTest::Gb(const char* literal) {
#if defined(ORV_UTF8_LITERALS)
  return Utf8ToGb(literal);
#else
  // Literals are already program text in this build.
  return literal;
#endif
}
std::string PageTest::Utf8(const char* gb) { return GbToUtf8(gb); }

void PageTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Where SDL's disk driver, when a test chose it, writes what is played.
  setenv("SDL_DISKAUDIOFILE", File("played.raw").c_str(), 1);
  SetSkinProfile(SkinProfile{});
  // The theme the program takes from its interface tint at start-up.
  const ThemeColours theme = ThemeFromTint(g_crInterfaceTint);
  g_crThemeFace = theme.face;
  g_crThemeShade = theme.shade;
  g_crThemeText = theme.text;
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
    m_boxes.push_back(Box{text ? text : "", caption ? caption : "", type});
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

// Clicks of a test are single clicks, however fast they follow each other.
void PageTest::Click(HWND control) {
  static DWORD last = 0;
  last = std::max<DWORD>(GetTickCount(), last + GetDoubleClickTime() + 1);
  RECT r{};
  GetWindowRect(control, &r);
  TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, last);
  Pump();
}

void PageTest::Type(HWND box, const std::string& text) {
  Click(box);
  SendMessageA(box, EM_SETSEL, 0, -1);
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (!ascii) {
    // A text event holds at most 31 bytes: the text goes in pieces of whole characters.
    const std::string utf8 = Utf8(text.c_str());
    for (size_t at = 0; at < utf8.size();) {
      size_t end = std::min(utf8.size(), at + 30);
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
      TestInputText(utf8.substr(at, end - at).c_str());
      at = end;
    }
    Pump();
    return;
  }
  // Plain ASCII comes from the keyboard key by key, as a real keyboard gives it.
  for (char c : text) {
    const UINT vk = c == '-' ? VK_OEM_MINUS : c == ' ' ? VK_SPACE : static_cast<UINT>(std::toupper(c));
    Key(vk);
  }
}

void PageTest::Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
  Pump();
}

}  // namespace pagestest
