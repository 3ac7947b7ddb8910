// Another program on the X desktop that holds CLIPBOARD on a connection and thread of its own and
// takes its time: it answers each request a set time after it came (TARGETS with the targets it
// offers, each of those with its data, anything else refused). It may also be one whose offer
// changed: its first TARGETS request it answers only once the next request has come, with the list
// of what it held before.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ClipboardOffer {
  std::map<std::string, std::string> data;  // target name -> bytes
  std::chrono::milliseconds delay{0};
  // Not empty: the first TARGETS request is answered late with these targets.
  std::vector<std::string> earlierTargets;
};

class ClipboardOwner {
 public:
  ClipboardOwner(const std::string& display, ClipboardOffer offer);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool Owns() const { return owns_; }
  // Requests that came for the target so far.
  int Asked(const std::string& target) const;

 private:
  struct Pending {
    std::chrono::steady_clock::time_point due;
    XSelectionRequestEvent request;
    bool earlier;
  };

  void Serve();
  void Take(const XSelectionRequestEvent& r);
  void Answer(const Pending& p);
  std::vector<Atom> Atoms(const std::vector<std::string>& names);

  ClipboardOffer offer_;
  ::Display* dpy_;
  Window win_ = 0;
  Atom clipboard_ = 0, targets_ = 0;
  std::map<Atom, std::string> names_;  // TARGETS and every target offered
  bool owns_ = false;
  bool firstListHeld_ = false;
  std::vector<Pending> pending_;  // owner's thread only
  mutable std::mutex lock_;
  std::map<std::string, int> asked_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
