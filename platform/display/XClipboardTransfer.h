// Another program's clipboard answer as it arrives in properties of our window, taken apart from
// the X connection: the answer whole, or the INCR marker and then pieces until an empty one; and
// what the program makes of it (the list of targets, text in program form). An answer larger than
// the transfer's cap is refused, and what it held is let go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Types.h"

class PLATFORM_API XClipboardTransfer {
 public:
  enum class Step { kWhole, kMore, kTooLarge };

  // incrType: the atom that marks an answer sent in pieces; most: the most bytes taken.
  XClipboardTransfer(unsigned long incrType, std::size_t most) : incr_(incrType), most_(most) {}
  // The property that answered the request.
  Step Begin(unsigned long type, const std::string& bytes);
  // The next piece of an answer sent in pieces; an empty one ends it.
  Step Add(unsigned long type, const std::string& piece);
  const std::string& Data() const { return data_; }
  unsigned long Type() const { return type_; }

 private:
  Step Refuse();

  unsigned long incr_;
  std::size_t most_;
  bool refused_ = false;
  unsigned long type_ = 0;
  std::string data_;  // never holds more room than the cap
};

// The atoms of a TARGETS answer (format 32: one long each, as Xlib hands them over).
PLATFORM_API std::vector<unsigned long> TargetAtomsOfAnswer(const std::string& data);
// Text from the desktop (UTF-8, or Latin-1 for STRING) in program form, lines ending in CR LF.
PLATFORM_API std::string ProgramTextOfAnswer(const std::string& data, bool latin1);
// Lines end in CR LF inside the program, in LF elsewhere on the desktop.
PLATFORM_API std::string WithLineEnds(const std::string& in, const char* end);
