// A virtual X server for one test run: Xvfb on a free display number, ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
 public:
  XvfbServer();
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
