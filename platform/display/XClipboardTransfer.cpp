#include "platform/display/XClipboardTransfer.h"

#include <cstring>

#include "platform/base/CodePage.h"

namespace {

std::string Latin1ToUtf8(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

XClipboardTransfer::Step XClipboardTransfer::Begin(unsigned long type, const std::string& bytes) {
  type_ = type;
  if (type == incr_) {
    // The property held the size to come; deleting it asks for the first piece.
    data_.clear();
    return Step::kMore;
  }
  data_ = bytes;
  return Step::kWhole;
}

XClipboardTransfer::Step XClipboardTransfer::Add(unsigned long type, const std::string& piece) {
  type_ = type;
  if (piece.empty()) return Step::kWhole;
  data_.append(piece);
  return Step::kMore;
}

std::vector<unsigned long> TargetAtomsOfAnswer(const std::string& data) {
  std::vector<unsigned long> list(data.size() / sizeof(long));
  for (size_t i = 0; i < list.size(); ++i) {
    long v;
    std::memcpy(&v, data.data() + i * sizeof(long), sizeof v);
    list[i] = static_cast<unsigned long>(v);
  }
  return list;
}

std::string ProgramTextOfAnswer(const std::string& data, bool latin1) {
  return WithLineEnds(Utf8ToGb(latin1 ? Latin1ToUtf8(data) : data), "\r\n");
}

std::string WithLineEnds(const std::string& in, const char* end) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    if (in[i] == '\n')
      out += end;
    else
      out.push_back(in[i]);
  }
  return out;
}
