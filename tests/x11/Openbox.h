// The openbox window manager on a test's X server, ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

class Openbox {
 public:
  explicit Openbox(const std::string& display);
  ~Openbox();
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

  // Whether it manages the display (it announced itself on the root window).
  bool Running() const { return running_; }
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
  std::string why_;
};
