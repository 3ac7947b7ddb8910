// The voice library as the host loads it, with its tool window driven headless through the layer's
// input path. Each test program loads its own link to libBrevix.so from a scratch folder, so its
// preset file "audioeqset.eq" lies there and never beside the build's programs.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/PrivateNotify.h"
#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "resources/Brevix/BrevixIds.h"
#include "tests/support/WaitUntil.h"
#include "tests/voiceadjust/BrevixLibrary.h"

namespace brevixtest {

struct Brevix : BrevixLibrary {
  std::string folder;  // where the library was loaded from, and its preset file lies

  std::string PresetFile() const { return folder + "/audioeqset.eq"; }
};

inline Brevix& Library() {
  static Brevix b;
  if (b.handle) return b;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Resources come from the build's program folder; the library itself from a folder of its own.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  char pattern[] = "/tmp/orv-brevix-XXXXXX";
  if (!mkdtemp(pattern)) return b;
  b.folder = pattern;
  // The scratch folder goes when the program ends; the loaded library does not need its file.
  std::atexit([] {
    unlink(Library().PresetFile().c_str());
    unlink((Library().folder + "/libBrevix.so").c_str());
    rmdir(Library().folder.c_str());
  });
  const std::string link = b.folder + "/libBrevix.so";
  EXPECT_EQ(symlink((std::string(ORV_BIN_DIR) + "/libBrevix.so").c_str(), link.c_str()), 0);
  b.Load(link);
  return b;
}

inline void Pump() {
  PlatformPumpMessages();
}

// Pumps until `done` holds.
inline bool PumpUntil(const std::function<bool()>& done) {
  return testwait::Until(done, [] { Pump(); });
}

constexpr char kTitle[] = "Brevix window under test";

// The tool window, found by the caption the host gives it.
inline HWND ToolWindow() {
  Library().set_title(kTitle);
  return FindWindowA(nullptr, kTitle);
}

// The page of the tool window that holds a control with that id.
inline HWND PageWith(int controlId) {
  HWND tab = GetDlgItem(ToolWindow(), IDC_VA_TAB);
  for (HWND p = GetWindow(tab, GW_CHILD); p != nullptr; p = GetWindow(p, GW_HWNDNEXT))
    if (GetDlgItem(p, controlId) != nullptr) return p;
  return nullptr;
}
inline HWND EffectPage() {
  return PageWith(IDC_VA_THRESHOLD_EDIT);  // ids repeat across the pages; this one does not
}
inline HWND EqPage() {
  return PageWith(IDC_EQ_PRESETS);
}

inline POINT CentreOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void Click(HWND h) {
  const POINT p = CentreOf(h);
  TestInputClick(p.x, p.y);
  Pump();
}

inline void Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

// Replaces the text of an edit box by typing, as a user does: focus by click, select all with
// Ctrl+A, then the keys of `text` (digits, letters and the minus sign).
inline void Type(HWND edit, const std::string& text) {
  Click(edit);
  TestInputKey(VK_CONTROL, true);
  Key('A');
  TestInputKey(VK_CONTROL, false);
  for (char c : text)
    Key(c == '-' ? VK_OEM_MINUS : static_cast<UINT>(std::toupper(static_cast<unsigned char>(c))));
  Pump();
}

inline std::string TextOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof(buf));
  return buf;
}

// Focuses a slider by clicking its thumb, then presses a key `times` times.
inline void SliderKeys(HWND slider, UINT vk, int times) {
  RECT thumb{};
  SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(slider, &p);
  TestInputClick(p.x, p.y);
  for (int i = 0; i < times; ++i) Key(vk);
  Pump();
}

inline int SliderPos(HWND slider) {
  return static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
}

inline bool Checked(HWND button) {
  return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Selects tab `index` by clicking it.
inline void ShowTab(int index) {
  HWND tab = GetDlgItem(ToolWindow(), IDC_VA_TAB);
  RECT item{};
  SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(tab, &p);
  TestInputClick(p.x, p.y);
  Pump();
}

// A host main window that counts the library's notices and, when asked, rebuilds the "mix" inside
// the notice as the program does: it enters the library again before SendMessage returns.
class Host {
 public:
  Host() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BrevixTestHost";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "BrevixTestHost", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    current_ = this;
  }
  ~Host() {
    current_ = nullptr;
    DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }

  int notices = 0;
  std::function<void()> onNotice;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PRIVATE_NOTIFY && w == PN_MIX_SOURCE && l == 20 && current_) {
      ++current_->notices;
      if (current_->onNotice) current_->onNotice();
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  inline static Host* current_ = nullptr;
  HWND hwnd_ = nullptr;
};

// Every test starts from a shown window after a fresh initialisation.
class ToolWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Brevix& b = Library();
    ASSERT_NE(b.handle, nullptr);
    b.begin(0x381002);
    b.init(44100, 2, 0);
    b.setdisp(1);
    ASSERT_NE(ToolWindow(), nullptr);
    ShowTab(0);
    PumpUntil([] { return IsWindowVisible(EffectPage()) != FALSE; });
  }
  void TearDown() override {
    PlatformSetMessageBoxHandler(nullptr);
    Library().set_mainwnd(nullptr);
    Library().setdisp(0);
    Pump();
  }
  Brevix& lib() { return Library(); }
};

}  // namespace brevixtest
