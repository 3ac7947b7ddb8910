// One iconv descriptor, header-only so that the program's start, which loads no library of the
// program folder, can build it in too. Keep one per thread and direction: iconv state is not
// shareable.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvConverter() {
    if (Ready()) iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts all of in; a sequence that does not convert is replaced by the replacement and
  // skipped one input unit at a time.
  std::string Run(const char* in, std::size_t inBytes, std::size_t unit, std::string_view replacement) {
    std::string out;
    if (!Ready()) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = inBytes;
    while (left > 0) {
      if (Step(&src, &left, &out)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated input): replace and skip one unit.
      out.append(replacement);
      const std::size_t skip = left < unit ? left : unit;
      src += skip;
      left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    Flush(&out);
    return out;
  }

  // The whole input converted onto *out, or false when any of it does not convert.
  bool Whole(std::string_view in, std::string* out) {
    if (!Ready()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      if (Step(&src, &left, out)) break;
      if (errno != E2BIG) return false;
    }
    Flush(out);
    return true;
  }

 private:
  bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One call of iconv into a buffer appended to *out: true when it took all it could.
  bool Step(char** src, std::size_t* left, std::string* out) {
    char buffer[1024];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t rc = iconv(cd_, src, left, &dst, &room);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
    return rc != static_cast<std::size_t>(-1);
  }

  void Flush(std::string* out) {
    char buffer[64];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
  }

  iconv_t cd_;
};
