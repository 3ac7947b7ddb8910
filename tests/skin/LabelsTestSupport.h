// Shared pieces of the tab control, label, link label and colour combo box tests: a test dialog
// from the module's templates, pixel reads from a window's surface, and captured message boxes.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "platform/base/DesktopOpener.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "resources/skintest-labels/SkinTestLabelsIds.h"

namespace labelstest {

// A modeless dialog shown at a fixed place on the screen; Bind() subclasses the controls.
class HostDialog : public CDialog {
 public:
  explicit HostDialog(UINT id) : CDialog(id) {}
  std::function<void()> bind;
  std::vector<NMHDR> notes;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (bind) bind();
    return TRUE;
  }
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    if (l != 0) notes.push_back(*reinterpret_cast<NMHDR*>(l));
    return CDialog::OnNotify(w, l, result);
  }
};

// A stand-in for the desktop's link opener, alone on PATH: it writes down what it was given and then
// runs `then` (shell lines; by default it ends at once with status 0).
class FakeOpener {
 public:
  // An opener that exits with an error.
  static constexpr const char* kFails = "exit 4\n";
  // An opener that hangs until Release(), and notes when it ends (a minute at most).
  static constexpr const char* kHangs =
      "i=0\nwhile [ ! -e release ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
      "echo ended >> ended\n";

  explicit FakeOpener(const std::string& then = "") {
    char pattern[] = "/tmp/skinlabels-XXXXXX";
    const char* made = mkdtemp(pattern);
    folder_ = made != nullptr ? made : "/nonexistent-linklabel";
    log_ = folder_ + "/opened";
    const std::string script = folder_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\ncd '" << folder_ << "' || exit 9\nprintf '%s\\n' \"$@\" >> '" << log_
                          << "'\n"
                          << then;
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    saved_ = path != nullptr ? path : "";
    setenv("PATH", folder_.c_str(), 1);
  }
  ~FakeOpener() {
    // The openers the test started read the environment until they end.
    Release();
    for (int i = 0; i < 1200 && DesktopOpenersRunning() > 0; ++i) ::Sleep(50);
    setenv("PATH", saved_.c_str(), 1);
    for (const char* name : {"opened", "xdg-open", "release", "ended"}) std::remove((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  std::string Opened() const { return Read(log_); }
  // How many openers have ended (kHangs).
  std::string Ended() const { return Read(folder_ + "/ended"); }
  void Release() const { std::ofstream(folder_ + "/release") << ""; }

 private:
  static std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string folder_, log_, saved_;
};

class LabelsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { skintest::UseTestResources("skintest-labels"); }

  void TearDown() override {
    PlatformSetMessageBoxHandler(nullptr);
    skintest::DrainQueue();
  }

  // Creates and shows the dialog at (40, 40) with bind run inside its initialisation.
  static void Open(HostDialog& dlg, std::function<void()> bind = nullptr) {
    dlg.bind = std::move(bind);
    ASSERT_TRUE(dlg.Create(dlg.m_lpszTemplateName));
    dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    skintest::Pump();
  }

  // Colour of a client pixel of a window as drawn on its top-level surface.
  static COLORREF Pixel(HWND h, int x, int y) {
    ::UpdateWindow(::GetAncestor(h, GA_ROOT));
    skintest::Pump();
    HDC dc = ::GetDC(h);
    const COLORREF c = ::GetPixel(dc, x, y) & 0xFFFFFF;
    ::ReleaseDC(h, dc);
    return c;
  }

  // How many client pixels of the rectangle have exactly this colour.
  static int CountColour(HWND h, const RECT& r, COLORREF colour) {
    ::UpdateWindow(::GetAncestor(h, GA_ROOT));
    skintest::Pump();
    HDC dc = ::GetDC(h);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) == colour;
    }
    ::ReleaseDC(h, dc);
    return n;
  }

  static RECT Client(HWND h) {
    RECT r{};
    ::GetClientRect(h, &r);
    return r;
  }

  static POINT ScreenPoint(HWND h, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(h, &p);
    return p;
  }

  // Captures message boxes; each answers IDOK.
  std::vector<std::string> boxes;
  void CaptureMessageBoxes() {
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      boxes.emplace_back(text != nullptr ? text : "");
      return IDOK;
    });
  }

  // Pumps until the condition holds; a minute is only a guard against a hang.
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
      skintest::Pump();
      if (done()) return true;
      ::Sleep(10);
    }
    return done();
  }
};

}  // namespace labelstest
