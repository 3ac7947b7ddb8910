// A desktop clipboard standing in for the X selection: another program's data in the clipboard's
// formats, and whether this process holds it. Registered for the object's lifetime.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/Clipboard.h"
#include "platform/user/ClipboardDriver.h"

class FakeDesktopClipboard {
 public:
  FakeDesktopClipboard() : old_(RegisterClipboardDriver(&kDriver)) {
    std::lock_guard<std::mutex> g(lock_);
    ours_ = false;
    claims_ = 0;
    held_.clear();
    later_ = false;
    gaveUp_ = false;
    readsOnWindowThread_ = 0;
  }
  ~FakeDesktopClipboard() {
    AnswerNow(false);
    RegisterClipboardDriver(old_);
  }
  FakeDesktopClipboard(const FakeDesktopClipboard&) = delete;
  FakeDesktopClipboard& operator=(const FakeDesktopClipboard&) = delete;

  // Another program copies; this process no longer holds the clipboard.
  void CopyElsewhere(UINT format, const std::string& bytes) {
    std::lock_guard<std::mutex> g(lock_);
    ours_ = false;
    held_ = {{format, bytes}};
  }
  // The other program takes its time: reads wait for AnswerNow, except on this thread (the windows'),
  // where a wait would hold the windows; those are answered at once and counted.
  void AnswerLater() {
    std::lock_guard<std::mutex> g(lock_);
    later_ = true;
    windowThread_ = std::this_thread::get_id();
  }
  // Reads waiting go on: with the data, or given up as when the answer did not come whole in time.
  void AnswerNow(bool giveUp) {
    {
      std::lock_guard<std::mutex> g(lock_);
      later_ = false;
      gaveUp_ = giveUp;
    }
    answered_.notify_all();
  }
  static int ReadsOnWindowThread() {
    std::lock_guard<std::mutex> g(lock_);
    return readsOnWindowThread_;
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
    std::lock_guard<std::mutex> g(lock_);
    ours_ = true;
    ++claims_;
  }
  static bool ForeignLocked() { return !ours_ && !held_.empty(); }
  static bool Foreign() {
    std::lock_guard<std::mutex> g(lock_);
    return ForeignLocked();
  }
  static std::vector<UINT> Formats(ClipboardDeadline) {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<UINT> formats;
    if (ForeignLocked())
      for (const auto& [format, bytes] : held_) formats.push_back(format);
    return formats;
  }
  static ClipboardRead Read(UINT format, std::string* bytes, ClipboardDeadline) {
    std::unique_lock<std::mutex> g(lock_);
    if (later_ && std::this_thread::get_id() == windowThread_) ++readsOnWindowThread_;
    answered_.wait(g, [] { return !later_ || std::this_thread::get_id() == windowThread_; });
    if (gaveUp_) return ClipboardRead::kGaveUp;
    if (!ForeignLocked() || held_.count(format) == 0) return ClipboardRead::kNone;
    *bytes = held_[format];
    return ClipboardRead::kData;
  }

  static constexpr ClipboardDriver kDriver{Claim, Foreign, Formats, Read};
  inline static bool ours_ = false;
  inline static int claims_ = 0;
  inline static std::map<UINT, std::string> held_;
  inline static std::mutex lock_;
  inline static std::condition_variable answered_;
  inline static bool later_ = false, gaveUp_ = false;
  inline static std::thread::id windowThread_;
  inline static int readsOnWindowThread_ = 0;
  const ClipboardDriver* old_;
};
