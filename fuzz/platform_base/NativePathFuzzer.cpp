// Names as the disk gives them, any bytes at all: through program text and back they keep their
// very bytes, and the text shown for them converts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string native(reinterpret_cast<const char*>(data), size);
  // A name on the disk holds no terminator; the program's text stops at the first.
  native = native.substr(0, native.find('\0'));
  const std::string text = NativeToPath(native);
  if (text.find('\0') != std::string::npos) __builtin_trap();
  if (PathToNative(text.c_str()) != native) __builtin_trap();
  (void)GbToUtf8(text);
  return 0;
}
