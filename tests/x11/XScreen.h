// A test's own connection to an X server: the screen's pixels, its top-level windows and input
// through the XTest extension, as a user's mouse gives it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A client's top-level window (inside the window manager's frame, where one runs).
struct XClient {
  unsigned long window = 0;
  ScreenRect rect;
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
  void RightClick(int x, int y);
  // The wheel turned by `notches` at (x, y): positive away from the user (up), negative toward.
  void Wheel(int x, int y, int notches);
  // A key pressed and released, by its keysym name ("Return", "Escape").
  void Key(const char* keysym);
  // Keys pressed in order and let go in reverse, as a chord such as Ctrl+V ({"Control_L", "v"}).
  void Chord(std::initializer_list<const char*> keysyms);
  // Alt+Tab as a user gives it to a window manager's switcher: Alt is let go only once the
  // switcher shows, so that the manager and not the focused window takes its release. False when
  // no switcher showed or it did not go within the time.
  bool AltTab(int seconds);
  // A drag with the Alt key held, as a window manager's move takes it.
  void AltDrag(int fromX, int fromY, int toX, int toY);
  void Press(int x, int y);
  void MoveTo(int x, int y);
  void Release(int x, int y);
  void Sync();

  // Whether a window manager runs (_NET_SUPPORTING_WM_CHECK on the root).
  bool HasWindowManager();
  // Mapped client windows, bottom to top of the stack.
  std::vector<XClient> Clients();
  // A property's bytes (8-bit formats) or its longs (32-bit formats); empty when it is not set.
  std::string Bytes(unsigned long window, const char* property);
  std::vector<unsigned long> Longs(unsigned long window, const char* property);
  // The names of the atoms an atom-list property holds.
  std::vector<std::string> AtomNames(unsigned long window, const char* property);
  // WM_TRANSIENT_FOR, 0 when the window has none.
  unsigned long TransientFor(unsigned long window);
  // WM_STATE is IconicState (set by a window manager that iconified the window).
  bool Iconic(unsigned long window);
  // Asks the window manager to activate the window, as a task switcher or panel does.
  void Activate(unsigned long window);
  // The window with the keyboard focus (0 for None, 1 for PointerRoot).
  unsigned long Focus();
  // No client holds the pointer: a click's release has been delivered. A window manager that
  // grabs a click on a window without the keyboard freezes the pointer till it lets the click
  // through; input sent meanwhile moves the pointer under the held release.
  bool PointerFree();
  // A plain window of another client laid over the area, outside any window manager's control.
  unsigned long Cover(const ScreenRect& r, std::uint32_t colour);
  void Uncover(unsigned long window);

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
