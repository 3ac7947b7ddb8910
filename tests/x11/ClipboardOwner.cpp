/*
 * Holds CLIPBOARD from its own X connection and a hidden 1x1 window, and answers requests on a
 * background thread. The constructor claims the selection and starts Serve; Serve reads each
 * SelectionRequest and hands it to Take, which counts it and queues it with a due time; Answer
 * later writes the reply property and sends SelectionNotify. The pending queue is touched only by
 * that thread, while the counts are shared with Asked under the mutex. The destructor stops and
 * joins the thread before it closes the display.
 */
#include "ClipboardOwner.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <utility>

using Clock = std::chrono::steady_clock;

ClipboardOwner::ClipboardOwner(const std::string& display, ClipboardOffer offer)
    : offer_(std::move(offer)), dpy_(XOpenDisplay(display.c_str())) {
  // Without a connection no thread starts, so the destructor has nothing to join.
  if (dpy_ == nullptr) return;
  win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
  clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  names_[targets_] = "TARGETS";
  for (const auto& [name, bytes] : offer_.data) names_[XInternAtom(dpy_, name.c_str(), False)] = name;
  XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
  // Reads the owner back so Owns tells whether the server really gave the selection to this
  // window.
  owns_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
  XFlush(dpy_);
  thread_ = std::thread([this] { Serve(); });
}

ClipboardOwner::~ClipboardOwner() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

int ClipboardOwner::Asked(const std::string& target) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = asked_.find(target);
  return it == asked_.end() ? 0 : it->second;
}

void ClipboardOwner::Serve() {
  while (!stop_) {
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    // The 20 ms timeout wakes the loop without events, so stop_ and due times are checked at least
    // that often.
    poll(&p, 1, 20);
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == SelectionRequest) Take(e.xselectionrequest);
    }
    // Answered in the order they came, each when it is due.
    const auto now = Clock::now();
    // pending_ stays sorted by due time, so the first entry not yet due ends the sweep.
    while (!pending_.empty() && pending_.front().due <= now) {
      const Pending due = pending_.front();
      pending_.erase(pending_.begin());
      Answer(due);
    }
  }
}

void ClipboardOwner::Take(const XSelectionRequestEvent& r) {
  {
    std::lock_guard<std::mutex> g(lock_);
    auto name = names_.find(r.target);
    ++asked_[name == names_.end() ? std::string("(other)") : name->second];
  }
  const auto now = Clock::now();
  // A list held back goes out as soon as another request comes, before anything else.
  for (Pending& held : pending_)
    if (held.earlier) held.due = now;
  // Only the first TARGETS request is held, and its due time of max keeps it last until the next
  // request sets it to now.
  if (!offer_.earlierTargets.empty() && !firstListHeld_ && r.target == targets_) {
    firstListHeld_ = true;
    pending_.push_back({Clock::time_point::max(), r, true});
    return;
  }
  pending_.push_back({now + offer_.delay, r, false});
  // Stable, so requests with equal due times, as with a zero delay, keep their arrival order.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.due < b.due; });
}

std::vector<Atom> ClipboardOwner::Atoms(const std::vector<std::string>& names) {
  // TARGETS itself always heads the list.
  std::vector<Atom> atoms{targets_};
  for (const std::string& n : names) atoms.push_back(XInternAtom(dpy_, n.c_str(), False));
  return atoms;
}

void ClipboardOwner::Answer(const Pending& p) {
  const XSelectionRequestEvent& r = p.request;
  // A requestor that gives no property gets the reply in the property named by the target.
  const Atom property = r.property != None ? r.property : r.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = property;
  auto offered = names_.find(r.target);
  if (r.target == targets_) {
    // The held list names only the earlier targets, none of the data offered now.
    std::vector<std::string> names = p.earlier ? offer_.earlierTargets : std::vector<std::string>{};
    if (!p.earlier)
      for (const auto& [name, bytes] : offer_.data) names.push_back(name);
    const std::vector<Atom> list = Atoms(names);
    XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
  } else if (offered != names_.end()) {
    const std::string& bytes = offer_.data.at(offered->second);
    XChangeProperty(dpy_, r.requestor, property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  } else {
    // No property in the reply refuses the request.
    reply.property = None;
  }
  XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
}
