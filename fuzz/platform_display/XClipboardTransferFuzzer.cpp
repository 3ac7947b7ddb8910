// Another program's answers to our clipboard requests, as they arrive in our window's properties:
// whole, or the INCR marker and pieces until an empty one, read as a list of targets and as text.
// The input: a type byte and a two-byte length before each property's bytes. The transfer's cap is
// small, so that answers meet it: a refused one holds nothing, and none holds room past the cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/XClipboardTransfer.h"

namespace {

constexpr unsigned long kIncr = 7;
constexpr std::size_t kMost = 4096;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  bool Next(unsigned long* type, std::string* bytes) {
    if (size < 3) return false;
    *type = data[0] % 8;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(data[1] | data[2] << 8), size - 3);
    bytes->assign(reinterpret_cast<const char*>(data + 3), n);
    data += 3 + n;
    size -= 3 + n;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  unsigned long type = 0;
  std::string bytes;
  if (!in.Next(&type, &bytes)) return 0;
  XClipboardTransfer transfer(kIncr, kMost);
  auto step = transfer.Begin(type, bytes);
  // A sender that stops before its empty piece leaves the answer unfinished, as a timeout would.
  while (step == XClipboardTransfer::Step::kMore) {
    if (transfer.Data().capacity() > kMost) __builtin_trap();
    if (!in.Next(&type, &bytes)) return 0;
    step = transfer.Add(type, bytes);
  }
  if (transfer.Data().size() > kMost) __builtin_trap();
  if (step == XClipboardTransfer::Step::kTooLarge) {
    if (!transfer.Data().empty()) __builtin_trap();
    return 0;
  }
  if (TargetAtomsOfAnswer(transfer.Data()).size() != transfer.Data().size() / sizeof(long)) __builtin_trap();
  const std::string text = ProgramTextOfAnswer(transfer.Data(), transfer.Type() % 2 == 0);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) __builtin_trap();
  return 0;
}
