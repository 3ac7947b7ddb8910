#include "platform/display/WindowShape.h"

#include <algorithm>

#include "platform/user/User.h"

WindowShape::~WindowShape() {
  if (rgn != nullptr) DeleteObject(rgn);
}

void ReadWindowShape(HWND top, WindowShape* shape) {
  shape->rgn = CreateRectRgn(0, 0, 0, 0);
  shape->shaped = GetWindowRgn(top, shape->rgn) != ERROR;
  GetLayeredWindowAttributes(top, &shape->key, &shape->alpha, &shape->flags);
}

namespace {

// Opens the region's rectangles in the area, which starts closed.
void OpenRegion(HRGN rgn, int x0, int y0, int w, int h, std::vector<std::uint8_t>* alpha) {
  DWORD bytes = GetRegionData(rgn, 0, nullptr);
  if (bytes < sizeof(RGNDATAHEADER)) return;
  std::vector<char> buffer(bytes);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(rgn, bytes, data) == 0) return;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    int left = std::max<int>(rects[i].left - x0, 0), right = std::min<int>(rects[i].right - x0, w);
    int top = std::max<int>(rects[i].top - y0, 0), bottom = std::min<int>(rects[i].bottom - y0, h);
    for (int y = top; y < bottom; ++y) {
      auto row = alpha->begin() + static_cast<std::ptrdiff_t>(y) * w;
      std::fill(row + left, row + std::max(left, right), 255);
    }
  }
}

}  // namespace

void WindowShapeAlpha(const WindowShape& shape, GdiSurface* s, int x0, int y0, int w, int h, bool withAlpha,
                      std::vector<std::uint8_t>* alpha) {
  alpha->assign(static_cast<size_t>(w) * static_cast<size_t>(h), shape.shaped ? 0 : 255);
  if (shape.shaped) OpenRegion(shape.rgn, x0, y0, w, h, alpha);
  const bool keyed = (shape.flags & LWA_COLORKEY) != 0;
  const std::uint32_t key = ((shape.key & 0xFF) << 16) | (shape.key & 0xFF00) | ((shape.key >> 16) & 0xFF);
  const std::uint8_t open = withAlpha && (shape.flags & LWA_ALPHA) ? shape.alpha : 255;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = s->Row(y0 + y) + x0;
    std::uint8_t* out = alpha->data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      if (out[x] == 0) continue;
      out[x] = keyed && (row[x] & 0xFFFFFF) == key ? 0 : open;
    }
  }
}
