// Pastes from clipboard owners that take their time (another X client of this test) into the
// production dialog's 关键字 box, once without a window manager and once under openbox. One answers by
// INCR and never ends, a byte at a time, each byte within the time one request may take: meanwhile
// the dialog takes a click on its list; then the program gives up by itself and says that nothing
// was pasted, and the box shows what it showed before. One answers whole, but only after three of
// the five seconds a paste may take: the box shows its text, and nothing is said.
#include <gtest/gtest.h>
// After gtest: Xlib defines None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DesktopFixture.h"

namespace {

using namespace x11desktop;

// From the production dialog's top-left corner: the 关键字 box and the list's second row.
constexpr Spot kKeywordBox{185, 132}, kSecondAd{167, 199};
constexpr ScreenRect kKeywordArea{62, 124, 244, 20}, kListArea{12, 150, 700, 250};
// Between one byte taken and the next sent: well inside the time one request may take.
constexpr std::chrono::milliseconds kTrickle{400};
// Before a late owner answers: past a second, inside the five seconds a paste may take.
constexpr std::chrono::seconds kLate{3};

ScreenRect On(const XClient& w, const ScreenRect& r) {
  return {w.rect.x + r.x, w.rect.y + r.y, r.w, r.h};
}

// Holds CLIPBOARD on its own connection and thread: TARGETS at once; UTF8_STRING announced by INCR
// as a megabyte and then sent one byte after each byte taken, without end, or, given a text, that
// text whole, kLate after it was asked for.
class TricklingOwner {
 public:
  explicit TricklingOwner(const std::string& display, std::string late = {})
      : dpy_(XOpenDisplay(display.c_str())), late_(std::move(late)) {
    if (dpy_ == nullptr) return;
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    targets_ = XInternAtom(dpy_, "TARGETS", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    incr_ = XInternAtom(dpy_, "INCR", False);
    XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
    owns_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
    XFlush(dpy_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TricklingOwner() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }
  TricklingOwner(const TricklingOwner&) = delete;
  TricklingOwner& operator=(const TricklingOwner&) = delete;

  bool Owns() const { return owns_; }
  // Bytes sent so far.
  int Sent() const { return sent_; }
  // The late text was sent.
  bool Answered() const { return answered_; }

 private:
  void Serve() {
    using Clock = std::chrono::steady_clock;
    Window requestor = 0;
    Atom property = 0;
    auto due = Clock::time_point::max(), lateDue = Clock::time_point::max();
    while (!stop_) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 20);
      while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == SelectionRequest) {
          const XSelectionRequestEvent& r = e.xselectionrequest;
          if (!late_.empty() && r.target == utf8_) {
            asked_ = r;
            lateDue = Clock::now() + kLate;
          } else if (Answer(r)) {
            requestor = r.requestor;
            property = r.property;
          }
        }
        // The requestor took the last piece: the next comes a while later.
        if (e.type == PropertyNotify && e.xproperty.window == requestor && e.xproperty.atom == property &&
            e.xproperty.state == PropertyDelete)
          due = Clock::now() + kTrickle;
      }
      if (Clock::now() >= lateDue) {
        lateDue = Clock::time_point::max();
        AnswerLate();
      }
      if (requestor == 0 || Clock::now() < due) continue;
      due = Clock::time_point::max();
      XChangeProperty(dpy_, requestor, property, utf8_, 8, PropModeReplace, reinterpret_cast<const unsigned char*>("a"),
                      1);
      XFlush(dpy_);
      ++sent_;
    }
  }

  // Tells the requestor that its answer is in the property (none: refused).
  void Notify(const XSelectionRequestEvent& r, Atom property) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = property;
    XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy_);
  }

  void AnswerLate() {
    XChangeProperty(dpy_, asked_.requestor, asked_.property, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(late_.data()), static_cast<int>(late_.size()));
    Notify(asked_, asked_.property);
    answered_ = true;
  }

  // Answers a request; true when it began a transfer in pieces.
  bool Answer(const XSelectionRequestEvent& r) {
    Atom answer = r.property;
    bool pieces = false;
    if (r.target == targets_) {
      const Atom list[] = {targets_, utf8_};
      XChangeProperty(dpy_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list), 2);
    } else if (r.target == utf8_) {
      XSelectInput(dpy_, r.requestor, PropertyChangeMask);
      const long size = 1 << 20;
      XChangeProperty(dpy_, r.requestor, r.property, incr_, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
      pieces = true;
    } else {
      answer = 0;
    }
    Notify(r, answer);
    return pieces;
  }

  Display* dpy_;
  std::string late_;
  XSelectionRequestEvent asked_{};
  std::atomic<bool> answered_{false};
  Window win_ = 0;
  Atom clipboard_ = 0, targets_ = 0, utf8_ = 0, incr_ = 0;
  bool owns_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
  std::thread thread_;
};

template <typename Wm>
class SlowPasteOnX11 : public DesktopOnX11<Wm> {
 protected:
  // The main window and the production dialog over it, the screen settled.
  void OpenDialog() {
    main = this->MainWindow();
    ASSERT_NE(main.window, 0u) << "no main window within a minute";
    dialog = this->ProductionDialog(main);
    ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
    this->Settled();
  }
  XClient main, dialog;
};

TYPED_TEST_SUITE(SlowPasteOnX11, WindowManagers, WmName);

TYPED_TEST(SlowPasteOnX11, APasteFromAnOwnerThatNeverEndsGivesUpAndSaysNothingWasPasted) {
  XScreen& screen = *this->screen;
  ASSERT_NO_FATAL_FAILURE(this->OpenDialog());
  const XClient &main = this->main, &dialog = this->dialog;
  TricklingOwner owner(this->x->Display());
  ASSERT_TRUE(owner.Owns()) << "the test's owner did not take CLIPBOARD";
  this->ClickAt(dialog, kKeywordBox);
  const std::vector<std::uint32_t> before = this->Settled();
  const ScreenRect box = On(dialog, kKeywordArea), list = On(dialog, kListArea);
  const std::string title = reinterpret_cast<const char*>(u8"广告人声制作");

  screen.Chord({"Control_L", "v"});
  ASSERT_TRUE(testwait::Until([&] { return owner.Sent() > 0; })) << "the program asked for no piece";

  {
    SCOPED_TRACE("the dialog takes a click on its list while the paste runs");
    this->ClickAt(dialog, kSecondAd);
    bool told = false;
    testwait::Until([&] {
      told = this->TitledNow(title, {main.window, dialog.window}).window != 0;
      return told || Differing(before, screen.Grab(), list) > 100;
    });
    EXPECT_FALSE(told) << "the program answered the click only after the paste";
    EXPECT_GT(Differing(before, screen.Grab(), list), 100) << "the list took no click";
  }

  const XClient said = this->Titled(title, {main.window, dialog.window}, 60);
  ASSERT_NE(said.window, 0u) << "the paste did not end; the owner sent " << owner.Sent() << " bytes";
  this->ExpectShownOnTop(said, before, "slow-paste-told");
  screen.Key("Return");
  ASSERT_TRUE(this->Gone(said.window)) << "Enter did not close the box";
  const std::vector<std::uint32_t> after = this->Settled();
  ASSERT_TRUE(screen.SavePng(after, this->Shot("slow-paste-after")));
  // Its caret, shown before the click took the focus, is all that may differ.
  EXPECT_LE(Differing(before, after, box), 2 * box.h) << "the box shows something pasted";
}

TYPED_TEST(SlowPasteOnX11, APasteAnsweredWholeAfterThreeSecondsArrives) {
  XScreen& screen = *this->screen;
  ASSERT_NO_FATAL_FAILURE(this->OpenDialog());
  const XClient &main = this->main, &dialog = this->dialog;
  TricklingOwner owner(this->x->Display(), "late text");
  ASSERT_TRUE(owner.Owns()) << "the test's owner did not take CLIPBOARD";
  this->ClickAt(dialog, kKeywordBox);
  const std::vector<std::uint32_t> before = this->Settled();
  const ScreenRect box = On(dialog, kKeywordArea);
  const std::string title = reinterpret_cast<const char*>(u8"广告人声制作");

  screen.Chord({"Control_L", "v"});
  bool told = false;
  testwait::Until([&] {
    told = this->TitledNow(title, {main.window, dialog.window}).window != 0;
    return told || Differing(before, screen.Grab(), box) > 20;
  });
  const std::vector<std::uint32_t> after = this->Settled();
  ASSERT_TRUE(screen.SavePng(after, this->Shot("late-paste")));
  EXPECT_FALSE(told) << "the program gave up before the answer";
  EXPECT_TRUE(owner.Answered());
  EXPECT_GT(Differing(before, after, box), 20) << "the box does not show the pasted text";
}

}  // namespace
