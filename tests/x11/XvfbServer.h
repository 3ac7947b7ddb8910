// A virtual X server for one test run: Xvfb on a free display number, ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
 public:
  // `screen` as Xvfb takes it: width x height x depth.
  explicit XvfbServer(const char* screen = "1280x1024x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0 && !display_.empty(); }
  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }
  // Why the server is not running.
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};
