#include "platform/display/WindowCutOut.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdi/Region.h"

namespace {

std::vector<char> RegionBytes(const WindowShape& shape) {
  if (!shape.shaped) return {};
  std::vector<char> bytes(GetRegionData(shape.rgn, 0, nullptr));
  if (bytes.empty() || GetRegionData(shape.rgn, static_cast<DWORD>(bytes.size()),
                                     reinterpret_cast<LPRGNDATA>(bytes.data())) == 0)
    return {};
  return bytes;
}

}  // namespace

bool WindowCutOut::MaskStillHolds(const WindowShape& shape, int w, int h,
                                  const std::vector<char>& region) const {
  // A colour key cuts by the pixels themselves, which change with every frame.
  return maskKept_ && !(shape.flags & LWA_COLORKEY) && w == maskW_ && h == maskH_ && region == maskRegion_;
}

void WindowCutOut::BuildMask(const WindowShape& shape, GdiSurface* s, std::vector<char>&& region) {
  WindowShapeAlpha(shape, s, 0, 0, s->width, s->height, false, &open_);
  closed_.clear();
  for (std::size_t i = 0; i < open_.size(); ++i) {
    open_[i] = open_[i] != 0 ? 1 : 0;
    if (open_[i]) continue;
    if (!closed_.empty() && closed_.back().at + closed_.back().length == i)
      ++closed_.back().length;
    else
      closed_.push_back({i, 1});
  }
  maskKept_ = (shape.flags & LWA_COLORKEY) == 0;
  maskW_ = s->width;
  maskH_ = s->height;
  maskRegion_ = std::move(region);
}

std::uint32_t* WindowCutOut::Cut(const WindowShape& shape, GdiSurface* s, std::uint32_t fill) {
  std::vector<char> region = RegionBytes(shape);
  if (!MaskStillHolds(shape, s->width, s->height, region)) BuildMask(shape, s, std::move(region));
  const std::size_t w = static_cast<std::size_t>(s->width);
  cut_.resize(w * static_cast<std::size_t>(s->height));
  for (int y = 0; y < s->height; ++y)
    std::memcpy(cut_.data() + static_cast<std::size_t>(y) * w, s->Row(y), w * 4);
  for (const Run& r : closed_) std::fill_n(cut_.data() + r.at, r.length, fill);
  return cut_.data();
}
