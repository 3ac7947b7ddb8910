// A test's own connection to an X server: the screen's pixels, its top-level windows and input
// through the XTest extension, as a user's mouse gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class XScreen {
 public:
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool Open() const { return dpy_ != nullptr; }
  bool HasXTest() const { return xtest_; }
  int Width() const { return w_; }
  int Height() const { return h_; }

  // Mapped windows straight under the root, bottom to top.
  std::vector<ScreenRect> TopLevels();
  // The opacity hint (_NET_WM_WINDOW_OPACITY, 0xFFFFFFFF opaque) of the top-level window with that
  // top-left corner; -1 when it has none, -2 when there is no such window.
  long long OpacityHint(int x, int y);
  // The whole screen as 0xRRGGBB words, row by row.
  std::vector<std::uint32_t> Grab();
  bool SavePng(const std::vector<std::uint32_t>& pixels, const std::string& path) const;
  void Click(int x, int y);
  void Sync();

 private:
  struct TopLevel {
    unsigned long window;  // the X window id
    ScreenRect rect;
  };
  // Mapped windows straight under the root with their ids, bottom to top.
  std::vector<TopLevel> Viewable();

  Display* dpy_ = nullptr;
  bool xtest_ = false;
  int w_ = 0, h_ = 0;
};
