#include "platform/display/XClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Trace.h"
#include "platform/display/ClipboardImage.h"
#include "platform/display/XClipboardTransfer.h"
#include "platform/gdi/PngImage.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ClipboardDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each question names a property of its own, taken in turn from these, so that an answer that
// comes after its question was given up is told from the answer to the question asked now.
constexpr int kSlots = 16;

// A connection of its own: one holds the clipboard and serves other programs, one reads from them,
// so that a slow answer holds neither the serving nor the program's claims and questions.
struct XClip {
  std::mutex lock;  // the connection is used by one thread at a time
  ::Display* dpy = nullptr;
  Window win = 0;
  Atom clipboard = 0, targets = 0, utf8 = 0, text = 0, plainUtf8 = 0, incr = 0, png = 0, bmp = 0;
  Atom slots[kSlots] = {};
  int asked = 0;   // questions asked so far
  Atom slot = 0;   // the property of the question asked now
  bool owned = false;
  bool closed = false;  // the X server went away: nothing more is asked of the connection
};

XClip& X() {
  static auto* x = new XClip;  // served by a thread that runs as long as the process
  return *x;
}

XClip& Reader() {
  static auto* x = new XClip;  // a paste's worker may still read while the process ends
  return *x;
}

// Xlib ends the process when it meets a closed connection, so the end is looked for first.
bool ServerGone(XClip& x) {
  if (x.closed) return true;
  char c;
  x.closed = recv(ConnectionNumber(x.dpy), &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  return x.closed;
}

bool IsText(const XClip& x, Atom a) {
  return a == x.utf8 || a == x.plainUtf8 || a == x.text || a == XA_STRING;
}

// What this process holds, in the form another program asked for; false when it cannot give that.
bool Render(const XClip& x, Atom target, std::string* out, Atom* type) {
  std::string held;
  if (IsText(x, target)) {
    if (!user::ClipboardBytes(CF_TEXT, &held)) return false;
    *out = GbToUtf8(WithLineEnds(held, "\n"));
    *type = target == x.text ? x.utf8 : target;
    // STRING is Latin-1: only text that needs nothing else goes out that way.
    if (target == XA_STRING)
      for (unsigned char c : *out)
        if (c >= 0x80) return false;
    return true;
  }
  if (target != x.png && target != x.bmp) return false;
  if (!user::ClipboardBytes(CF_DIB, &held)) return false;
  *out = target == x.png ? PngOfPackedDib(held) : BmpOfPackedDib(held);
  *type = target;
  return !out->empty();
}

size_t LargestProperty(::Display* dpy) {
  long words = XExtendedMaxRequestSize(dpy);
  if (words == 0) words = XMaxRequestSize(dpy);
  return static_cast<size_t>(words) * 4 - 256;
}

// Answers another program; larger data than one request can carry is refused, not cut.
bool Serve(XClip& x, const XSelectionRequestEvent& r, Atom property) {
  if (r.selection != x.clipboard || !x.owned) return false;
  if (r.target == x.targets) {
    std::vector<Atom> list{x.targets};
    std::string probe;
    if (user::ClipboardBytes(CF_TEXT, &probe)) list.insert(list.end(), {x.utf8, x.plainUtf8, x.text, XA_STRING});
    if (user::ClipboardBytes(CF_DIB, &probe)) list.insert(list.end(), {x.png, x.bmp});
    XChangeProperty(x.dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    return true;
  }
  std::string data;
  Atom type = None;
  if (!Render(x, r.target, &data, &type) || data.size() > LargestProperty(x.dpy)) return false;
  XChangeProperty(x.dpy, r.requestor, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  return true;
}

void Answer(XClip& x, const XSelectionRequestEvent& r) {
  // Obsolete requestors name no property: the target's name is used instead.
  const Atom property = r.property != None ? r.property : r.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = Serve(x, r, property) ? property : None;
  XSendEvent(x.dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(x.dpy);
}

void Handle(XClip& x, XEvent& e) {
  if (e.type == SelectionRequest) Answer(x, e.xselectionrequest);
  if (e.type == SelectionClear && e.xselectionclear.selection == x.clipboard) x.owned = false;
  // An answer to a question given up before: what it left on our window is let go.
  if (e.type == SelectionNotify && e.xselection.requestor == x.win && e.xselection.property != None &&
      e.xselection.property != x.slot)
    XDeleteProperty(x.dpy, x.win, e.xselection.property);
}

// Waits for an event on our window that `match` accepts, serving everything else meanwhile, until
// the deadline.
template <class Match>
bool WaitFor(XClip& x, XEvent* out, Clock::time_point deadline, Match match) {
  for (;;) {
    while (XPending(x.dpy) > 0) {
      XNextEvent(x.dpy, out);
      if (match(*out)) return true;
      Handle(x, *out);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(x.dpy), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) > 0 && ServerGone(x)) return false;
  }
}

bool TakeProperty(XClip& x, std::string* data, Atom* type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* bytes = nullptr;
  if (XGetWindowProperty(x.dpy, x.win, x.slot, 0, LONG_MAX / 4, True, AnyPropertyType, &actual, &format, &items,
                         &after, &bytes) != Success)
    return false;
  const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  data->assign(reinterpret_cast<const char*>(bytes), bytes != nullptr ? items * unit : 0);
  if (bytes != nullptr) XFree(bytes);
  *type = actual;
  return actual != None;
}

// The most bytes an answer may bring: a picture as a 32-bit BMP of the most pixels a picture read
// from the clipboard may have, with room for its headers; text and lists of targets to a few
// megabytes (a paste of many is refused, not grown without end).
size_t MostBytesFor(const XClip& x, Atom target) {
  constexpr size_t kMostText = size_t{4} << 20;
  constexpr size_t kMostPicture = static_cast<size_t>(gdi::kPngMostPixels) * 4 + 4096;
  return target == x.png || target == x.bmp ? kMostPicture : kMostText;
}

// Another program's data in the target's form, read in pieces where it sends them so, until `until`.
// An answer that does not come whole by then, or is larger than the target's cap, is given up
// (*gaveUp).
bool Convert(XClip& x, Atom target, Clock::time_point until, std::string* data, Atom* type, bool* gaveUp) {
  x.slot = x.slots[x.asked++ % kSlots];
  XDeleteProperty(x.dpy, x.win, x.slot);
  XConvertSelection(x.dpy, x.clipboard, target, x.slot, x.win, CurrentTime);
  XFlush(x.dpy);
  XEvent e;
  auto notified = [&](const XEvent& ev) {
    // An answer to an earlier question that came too late names that question's property. A refusal
    // names none, so it is told apart by its target alone.
    return ev.type == SelectionNotify && ev.xselection.requestor == x.win && ev.xselection.selection == x.clipboard &&
           ev.xselection.target == target && (ev.xselection.property == x.slot || ev.xselection.property == None);
  };
  if (!WaitFor(x, &e, until, notified)) {
    *gaveUp = !x.closed;
    return false;
  }
  if (e.xselection.property == None) return false;
  std::string bytes;
  if (!TakeProperty(x, &bytes, type)) return false;
  XClipboardTransfer transfer(x.incr, MostBytesFor(x, target));
  auto newPiece = [&](const XEvent& ev) {
    return ev.type == PropertyNotify && ev.xproperty.window == x.win && ev.xproperty.atom == x.slot &&
           ev.xproperty.state == PropertyNewValue;
  };
  // Deleting the property (as TakeProperty does) asks for the next piece.
  auto step = transfer.Begin(*type, bytes);
  for (; step == XClipboardTransfer::Step::kMore; step = transfer.Add(*type, bytes)) {
    if (!WaitFor(x, &e, until, newPiece)) {
      ORV_TRACE_WARN("clipboard", "another program's answer did not come whole in time: given up");
      *gaveUp = !x.closed;
      return false;
    }
    if (!TakeProperty(x, &bytes, type)) return false;
  }
  if (step == XClipboardTransfer::Step::kTooLarge) {
    ORV_TRACE_WARN("clipboard", "another program's answer of more than %zu bytes is refused", MostBytesFor(x, target));
    *gaveUp = true;
    return false;
  }
  *data = transfer.Data();
  *type = transfer.Type();
  return true;
}

Window OwnerOf(const XClip& x) {
  return XGetSelectionOwner(x.dpy, x.clipboard);
}

void Claim() {
  XClip& x = X();
  std::lock_guard<std::mutex> g(x.lock);
  if (ServerGone(x)) return;
  XSetSelectionOwner(x.dpy, x.clipboard, x.win, CurrentTime);
  x.owned = OwnerOf(x) == x.win;
  XFlush(x.dpy);
}

bool Foreign() {
  XClip& x = X();
  std::lock_guard<std::mutex> g(x.lock);
  if (ServerGone(x)) return false;
  const Window owner = OwnerOf(x);
  return owner != None && owner != x.win;
}

std::vector<Atom> TargetsLocked(XClip& x, Clock::time_point until) {
  std::string data;
  Atom type = None;
  std::vector<Atom> list;
  bool gaveUp = false;
  if (!Convert(x, x.targets, until, &data, &type, &gaveUp) || type != XA_ATOM) return list;
  for (unsigned long a : TargetAtomsOfAnswer(data)) list.push_back(static_cast<Atom>(a));
  return list;
}

std::vector<UINT> Formats(ClipboardDeadline until) {
  XClip& x = Reader();
  std::lock_guard<std::mutex> g(x.lock);
  if (ServerGone(x)) return {};
  bool text = false, picture = false;
  for (Atom a : TargetsLocked(x, until)) {
    text = text || IsText(x, a);
    picture = picture || a == x.png || a == x.bmp;
  }
  std::vector<UINT> formats;
  if (text) formats.push_back(CF_TEXT);
  if (picture) formats.push_back(CF_DIB);
  return formats;
}

ClipboardRead Read(UINT format, std::string* bytes, ClipboardDeadline until) {
  XClip& x = Reader();
  std::lock_guard<std::mutex> g(x.lock);
  if (ServerGone(x)) return ClipboardRead::kNone;
  std::string data;
  Atom type = None;
  // Data given up in one form is not asked for again in another.
  bool gaveUp = false;
  if (format == CF_TEXT) {
    for (Atom target : {x.utf8, x.plainUtf8, XA_STRING}) {
      if (!Convert(x, target, until, &data, &type, &gaveUp)) {
        if (gaveUp) return ClipboardRead::kGaveUp;
        continue;
      }
      *bytes = ProgramTextOfAnswer(data, type == XA_STRING);
      return ClipboardRead::kData;
    }
    return ClipboardRead::kNone;
  }
  if (format != CF_DIB) return ClipboardRead::kNone;
  for (Atom target : {x.png, x.bmp}) {
    if (!Convert(x, target, until, &data, &type, &gaveUp)) {
      if (gaveUp) return ClipboardRead::kGaveUp;
      continue;
    }
    *bytes = PackedDibOfImage(data);
    if (!bytes->empty()) return ClipboardRead::kData;
  }
  return ClipboardRead::kNone;
}

void ServeForever() {
  XClip& x = X();
  for (;;) {
    pollfd p{ConnectionNumber(x.dpy), POLLIN, 0};
    // Events another thread read into the queue wake nobody: look again now and then.
    const bool readable = poll(&p, 1, 100) > 0;
    std::lock_guard<std::mutex> g(x.lock);
    if ((readable && ServerGone(x)) || x.closed) return;
    while (XPending(x.dpy) > 0) {
      XEvent e;
      XNextEvent(x.dpy, &e);
      Handle(x, e);
    }
  }
}

// A connection with a window of its own that takes other programs' answers.
bool Open(XClip& x) {
  x.dpy = XOpenDisplay(nullptr);
  if (x.dpy == nullptr) return false;
  x.win = XCreateSimpleWindow(x.dpy, DefaultRootWindow(x.dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(x.dpy, x.win, PropertyChangeMask);
  x.clipboard = XInternAtom(x.dpy, "CLIPBOARD", False);
  x.targets = XInternAtom(x.dpy, "TARGETS", False);
  x.utf8 = XInternAtom(x.dpy, "UTF8_STRING", False);
  x.text = XInternAtom(x.dpy, "TEXT", False);
  x.plainUtf8 = XInternAtom(x.dpy, "text/plain;charset=utf-8", False);
  x.incr = XInternAtom(x.dpy, "INCR", False);
  x.png = XInternAtom(x.dpy, "image/png", False);
  x.bmp = XInternAtom(x.dpy, "image/bmp", False);
  for (int i = 0; i < kSlots; ++i)
    x.slots[i] = XInternAtom(x.dpy, ("ORVANE_CLIPBOARD_" + std::to_string(i)).c_str(), False);
  x.slot = x.slots[0];
  XFlush(x.dpy);
  return true;
}

constexpr ClipboardDriver kDriver{Claim, Foreign, Formats, Read};

}  // namespace

bool StartXClipboard() {
  XClip& x = X();
  XClip& reader = Reader();
  {
    std::scoped_lock g(x.lock, reader.lock);
    if (x.dpy != nullptr) return true;
    if (!Open(x)) return false;
    if (!Open(reader)) {
      XCloseDisplay(x.dpy);
      x.dpy = nullptr;
      return false;
    }
  }
  std::thread(ServeForever).detach();
  RegisterClipboardDriver(&kDriver);
  return true;
}
