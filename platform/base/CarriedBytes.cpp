#include "platform/base/CarriedBytes.h"

#include <cstdint>

#include "platform/base/GbCharacter.h"
#include "platform/base/IconvConverter.h"

// Self-contained (libc and iconv only): the program's start, which loads no library of the program
// folder, builds it in too.
namespace {

// Carried byte number i is 84 39 (81 + i / 10) (30 + i % 10): past the last code of the Basic
// Multilingual Plane (84 31 A4 39) and before the supplementary planes (90 30 81 30), where GB18030
// assigns no character. Numbers 0..127 carry the bytes 0x80..0xFF; 128 carries a "\" of a native
// name, which program text would take for a separator.
constexpr unsigned char kLead = 0x84, kSecond = 0x39;
constexpr int kCarriedCount = 129;
constexpr int kBackslashNumber = 128;

int NumberOf(unsigned char b) { return b == '\\' ? kBackslashNumber : b - 0x80; }
int ByteOf(int number) { return number == kBackslashNumber ? '\\' : 0x80 + number; }
// U+FFFD in GB18030.
constexpr char kReplacement[] = "\x84\x31\xA4\x37";

IconvConverter& Utf8ToGb() {
  thread_local IconvConverter c("GB18030", "UTF-8");
  return c;
}
IconvConverter& GbToUtf8() {
  thread_local IconvConverter c("UTF-8", "GB18030");
  return c;
}

unsigned char At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// Length of the well-formed UTF-8 character at i (no overlong form, no surrogate, nothing past
// U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const unsigned char b = At(s, i);
  if (b < 0x80) return 1;
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  if (At(s, i + 1) < low || At(s, i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (At(s, i + k) < 0x80 || At(s, i + k) > 0xBF) return 0;
  }
  return n;
}

void Carry(unsigned char b, std::string* out) {
  const int i = NumberOf(b);
  out->push_back(static_cast<char>(kLead));
  out->push_back(static_cast<char>(kSecond));
  out->push_back(static_cast<char>(0x81 + i / 10));
  out->push_back(static_cast<char>(0x30 + i % 10));
}

size_t GbLength(std::string_view s, size_t i) {
  return static_cast<size_t>(GbCharLength(s.data() + i, s.size() - i));
}

// A UTF-8 character converts when it comes back from GB18030 with its own bytes.
bool ConvertCharacter(std::string_view utf8, std::string* out) {
  std::string gb, back;
  if (!Utf8ToGb().Whole(utf8, &gb) || !GbToUtf8().Whole(gb, &back) || back != utf8) return false;
  out->append(gb);
  return true;
}

}  // namespace

int CarriedByteAt(const char* p, std::size_t n) {
  if (n < 4) return -1;
  const auto b = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
  if (b(0) != kLead || b(1) != kSecond || b(2) < 0x81 || b(3) < 0x30 || b(3) > 0x39) return -1;
  const int i = (b(2) - 0x81) * 10 + (b(3) - 0x30);
  return i < kCarriedCount ? ByteOf(i) : -1;
}

bool HoldsCarriedBytes(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbLength(text, i);
    if (n == 4 && CarriedByteAt(text.data() + i, 4) >= 0) return true;
    i += n;
  }
  return false;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = Utf8Length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string CarryNative(std::string_view native) {
  std::string out;
  out.reserve(native.size() * 2);
  for (size_t i = 0; i < native.size();) {
    const size_t n = Utf8Length(native, i);
    if (n == 1 && native[i] != '\\') {
      out.push_back(native[i]);
    } else if (n <= 1 || !ConvertCharacter(native.substr(i, n), &out)) {
      for (size_t k = 0; k < (n == 0 ? 1 : n); ++k) Carry(At(native, i + k), &out);
    }
    i += n == 0 ? 1 : n;
  }
  return out;
}

std::string NativeOfCarried(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  size_t run = 0;  // start of the text not yet converted
  const auto flush = [&](size_t end) {
    for (size_t i = run; i < end;) {
      // Character by character from the first that does not convert, so that one bad byte costs one '?'.
      const size_t n = GbLength(text, i);
      if (!GbToUtf8().Whole(text.substr(i, n), &out)) out.push_back('?');
      i += n;
    }
  };
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbLength(text, i);
    const int carried = n == 4 ? CarriedByteAt(text.data() + i, 4) : -1;
    if (carried >= 0) {
      std::string whole;
      if (GbToUtf8().Whole(text.substr(run, i - run), &whole)) {
        out += whole;
      } else {
        flush(i);
      }
      out.push_back(static_cast<char>(carried));
      run = i + 4;
    }
    i += n;
  }
  std::string whole;
  if (GbToUtf8().Whole(text.substr(run), &whole)) {
    out += whole;
  } else {
    flush(text.size());
  }
  return out;
}

std::string ShowCarried(std::string_view text) {
  std::string out;
  std::string bytes;  // the run of carried bytes being collected
  const auto showRun = [&] {
    for (size_t i = 0; i < bytes.size();) {
      const size_t n = GbLength(bytes, i);
      std::string utf8;
      if (At(bytes, i) < 0x80 || (n > 1 && GbToUtf8().Whole(std::string_view(bytes).substr(i, n), &utf8))) {
        out.append(bytes, i, n);
        i += n;
      } else {
        out += kReplacement;
        ++i;
      }
    }
    bytes.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbLength(text, i);
    const int carried = n == 4 ? CarriedByteAt(text.data() + i, 4) : -1;
    if (carried >= 0) {
      bytes.push_back(static_cast<char>(carried));
    } else {
      showRun();
      out.append(text.substr(i, n));
    }
    i += n;
  }
  showRun();
  return out;
}

std::string ShowNativeUtf8(std::string_view native) {
  std::string utf8;
  if (!GbToUtf8().Whole(ShowCarried(CarryNative(native)), &utf8)) return "?";
  return utf8;
}
