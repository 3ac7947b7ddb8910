// One clip download: the reply of the clip server and the rules by which it is taken. A reply is
// an error page when its text up to the first zero byte holds "!DOCTYPE"; a short one may name
// "404.0", the server's word for a file it does not have.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum class ClipReplyVerdict {
  kAccepted,
  kNoReply,      // nothing came
  kErrorPage,    // long enough, but an HTML page
  kTooShort,     // shorter than the length expected
  kNotOnServer,  // shorter, and naming "404.0"
};

class ClipDownload {
 public:
  // Fetches the address with a client of its own; an empty address fetches nothing. A set cancel
  // flag breaks the transfer off at once, leaving no reply.
  static ClipDownload Fetch(const std::string& address, const std::atomic<bool>* cancel = nullptr);
  static ClipDownload FromBytes(std::vector<std::uint8_t> bytes);

  bool Present() const { return !reply_.empty(); }
  int Size() const { return static_cast<int>(reply_.size()); }
  // minimum: the length a clip must have; tellNotOnServer: tell "404.0" apart in a short reply.
  ClipReplyVerdict Judge(int minimum, bool tellNotOnServer) const;
  // Writes the reply whole to path (the old file stays when that fails).
  bool Store(const std::string& path) const;

 private:
  bool Holds(const char* mark) const;

  std::vector<std::uint8_t> reply_;
};
