#include "platform/display/XClipboardTransfer.h"

#include <algorithm>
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
    // The property holds at least the size to come (a long, as Xlib hands over format 32).
    long announced = 0;
    if (bytes.size() >= sizeof announced) std::memcpy(&announced, bytes.data(), sizeof announced);
    if (announced > 0 && static_cast<unsigned long>(announced) > most_) return Refuse();
    // Deleting the property asks for the first piece.
    data_.clear();
    return Step::kMore;
  }
  if (bytes.size() > most_) return Refuse();
  data_ = bytes;
  return Step::kWhole;
}

XClipboardTransfer::Step XClipboardTransfer::Add(unsigned long type, const std::string& piece) {
  if (refused_) return Step::kTooLarge;
  type_ = type;
  if (piece.empty()) return Step::kWhole;
  const std::size_t need = data_.size() + piece.size();
  if (piece.size() > most_ || need > most_) return Refuse();
  if (need > data_.capacity()) {
    // Room doubles as a string's would, but never past the cap.
    std::string grown;
    grown.reserve(std::min(most_, std::max(need, data_.capacity() * 2)));
    grown.append(data_);
    data_.swap(grown);
  }
  data_.append(piece);
  return Step::kMore;
}

XClipboardTransfer::Step XClipboardTransfer::Refuse() {
  refused_ = true;
  std::string().swap(data_);
  return Step::kTooLarge;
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
