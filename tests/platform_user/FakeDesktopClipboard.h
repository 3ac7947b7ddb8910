// A desktop clipboard standing in for the X selection: another program's data in the clipboard's
// formats, and whether this process holds it. Registered for the object's lifetime.
#pragma once

#include <map>
#include <string>

#include "platform/user/Clipboard.h"
#include "platform/user/ClipboardDriver.h"

class FakeDesktopClipboard {
 public:
  FakeDesktopClipboard() : old_(RegisterClipboardDriver(&kDriver)) {
    ours_ = false;
    claims_ = 0;
    held_.clear();
  }
  ~FakeDesktopClipboard() { RegisterClipboardDriver(old_); }
  FakeDesktopClipboard(const FakeDesktopClipboard&) = delete;
  FakeDesktopClipboard& operator=(const FakeDesktopClipboard&) = delete;

  // Another program copies; this process no longer holds the clipboard.
  void CopyElsewhere(UINT format, const std::string& bytes) {
    ours_ = false;
    held_ = {{format, bytes}};
  }
  bool Ours() const { return ours_; }
  int Claims() const { return claims_; }
  // What another program pasting in that format gets from this process.
  static std::string Paste(UINT format) {
    std::string bytes;
    return ours_ && user::ClipboardBytes(format, &bytes) ? bytes : std::string();
  }

 private:
  static void Claim() {
    ours_ = true;
    ++claims_;
  }
  static bool Foreign() { return !ours_ && !held_.empty(); }
  static bool Offers(UINT format) { return Foreign() && held_.count(format) != 0; }
  static bool Read(UINT format, std::string* bytes) {
    if (!Offers(format)) return false;
    *bytes = held_[format];
    return true;
  }

  static constexpr ClipboardDriver kDriver{Claim, Foreign, Offers, Read};
  inline static bool ours_ = false;
  inline static int claims_ = 0;
  inline static std::map<UINT, std::string> held_;
  const ClipboardDriver* old_;
};
