// A top-level window's pixels as the display gets them when its region or colour key cuts some
// out: the cut pixels take the desktop's colour, and `Open` tells which were kept (not a public
// header). One per shown window: a window repaints often at one size and shape, so the buffers
// and, for a shape without a colour key, the mask are kept from one frame to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/WindowShape.h"
#include "platform/gdi/Surface.h"

class WindowCutOut {
 public:
  // The surface's pixels, width * height of them row after row, with the cut ones filled; valid
  // until the next call.
  std::uint32_t* Cut(const WindowShape& shape, GdiSurface* s, std::uint32_t fill);
  // Per pixel of the last cut: 1 kept, 0 cut out.
  const std::vector<std::uint8_t>& Open() const { return open_; }

 private:
  struct Run {
    std::size_t at;
    std::size_t length;
  };

  bool MaskStillHolds(const WindowShape& shape, int w, int h, const std::vector<char>& region) const;
  void BuildMask(const WindowShape& shape, GdiSurface* s, std::vector<char>&& region);

  std::vector<std::uint8_t> open_;
  std::vector<Run> closed_;  // runs of cut pixels, by index into the cut
  std::vector<std::uint32_t> cut_;
  // What the kept mask was built from; a colour key keeps none.
  bool maskKept_ = false;
  int maskW_ = 0, maskH_ = 0;
  std::vector<char> maskRegion_;
};
