// JPEG pictures decoded without any message: from memory to packed RGB rows, and from memory or a
// file straight into the caller's rows at the smallest scale that still covers what is shown.
#pragma once

#include <cstddef>

#include "platform/base/Types.h"

BYTE* DecodeJpegMemoryQuietly(const BYTE* data, std::size_t length, UINT* width, UINT* height);

// Where a scaled decode puts its rows: told the size the picture decodes to, it may keep only the
// top-left corner of it (the rest is never decoded where the library can leave it out); then asked
// once for rows of the size kept, it answers the first row and the bytes from one row to the next,
// or null to refuse the picture.
class JpegTarget {
 public:
  enum class Layout {
    kBgr,   // blue, green, red bytes
    kXrgb,  // words 0xFFRRGGBB
  };
  explicit JpegTarget(Layout layout) : layout_(layout) {}
  virtual ~JpegTarget() = default;
  Layout layout() const { return layout_; }
  // Lowers either side to what is kept; all of it unless a target says otherwise.
  virtual void Keep(UINT* /*width*/, UINT* /*height*/) {}
  virtual BYTE* Rows(UINT width, UINT height, std::size_t* stride) = 0;

 private:
  Layout layout_;
};

// The size the picture's header states, when the bytes begin with a header the library reads and
// the picture is not larger than the decoders take.
bool ReadJpegMemorySize(const BYTE* data, std::size_t length, UINT* width, UINT* height);
// Decodes at the smallest of the library's scales (1/8 to 8/8) at which the picture still covers
// fitWidth x fitHeight, or its own size where that is smaller; 0 x 0 asks for its own size. The
// pixels go nowhere but the target's rows. False for anything that does not decode.
bool DecodeJpegMemoryInto(const BYTE* data, std::size_t length, UINT fitWidth, UINT fitHeight,
                          JpegTarget* target);
bool DecodeJpegFileInto(const char* path, UINT fitWidth, UINT fitHeight, JpegTarget* target);
