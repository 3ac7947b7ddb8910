// The records' clip: rectangles selected are made a region only when something is drawn through
// them, regions made are kept by their rectangles to be selected again, and a clip moved is moved
// by whole pixels beside its region until it is set on the target.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "imaging/MetafilePlayer.h"

namespace {

// The rectangles of all the regions kept to be made the clip again: 16 MB of them. Past it, the
// regions kept before are let go.
constexpr std::size_t kKeptRects = std::size_t{1} << 20;

std::size_t HashOf(bool logical, const std::vector<RECT>& rects) {
  const std::string_view bytes(reinterpret_cast<const char*>(rects.data()), rects.size() * sizeof(RECT));
  return std::hash<std::string_view>{}(bytes) ^ static_cast<std::size_t>(logical);
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return &a == &b || (a.size() == b.size() &&
                      (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RECT)) == 0));
}

}  // namespace

CMetafilePlayer::Clip CMetafilePlayer::CutClip(HRGN region) const {
  // No clip reaches past the window it is kept over.
  const RECT kept = ClipWindow();
  HRGN window = ::CreateRectRgnIndirect(&kept);
  ::CombineRgn(region, region, window, RGN_AND);
  ::DeleteObject(window);
  return {std::make_shared<const Region>(region), nullptr, {0, 0}, kept};
}

void CMetafilePlayer::ClipWith(HRGN region, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) {
    if (region) ::DeleteObject(region);
    return;
  }
  if (!region) {
    if (mode == RGN_COPY) m_state.clip = Clip{};
    return;
  }
  if (mode != RGN_COPY) {
    // No clip yet clips to the whole window the clip is kept over.
    const RECT kept = ClipWindow();
    HRGN combined =
        m_state.clip.None() ? ::CreateRectRgnIndirect(&kept) : ClipRegion(MadeClip(m_state.clip), {0, 0});
    ::CombineRgn(combined, combined, region, mode);
    ::DeleteObject(region);
    region = combined;
  }
  m_state.clip = CutClip(region);
}

HRGN CMetafilePlayer::ClipRegion(const Clip& clip, POINT by) {
  HRGN out = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(out, clip.region->handle, nullptr, RGN_COPY);
  ::OffsetRgn(out, clip.shift.x + by.x, clip.shift.y + by.y);
  const RECT& c = clip.cut;
  HRGN cut = ::CreateRectRgn(c.left + by.x, c.top + by.y, c.right + by.x, c.bottom + by.y);
  ::CombineRgn(out, out, cut, RGN_AND);
  ::DeleteObject(cut);
  return out;
}

CMetafilePlayer::Clip CMetafilePlayer::Moved(Clip clip, double dx, double dy) const {
  const RECT window = ClipWindow();
  // A clip lies in its window: moved by more than the window's size, nothing of it is left.
  const double most = static_cast<double>(window.right - window.left) + (window.bottom - window.top);
  const Clip none{clip.region, clip.selected, {0, 0}, {0, 0, 0, 0}};
  if (!(std::fabs(dx) <= most && std::fabs(dy) <= most)) return none;
  const LONG x = static_cast<LONG>(dx), y = static_cast<LONG>(dy);
  const RECT cut{std::max(clip.cut.left + x, window.left), std::max(clip.cut.top + y, window.top),
                 std::min(clip.cut.right + x, window.right), std::min(clip.cut.bottom + y, window.bottom)};
  if (cut.left >= cut.right || cut.top >= cut.bottom) return none;
  return {clip.region, clip.selected, {clip.shift.x + x, clip.shift.y + y}, cut};
}

CMetafilePlayer::Clip CMetafilePlayer::MadeClip(const Clip& clip) {
  if (!clip.selected) return clip;
  // The region as selected (kept in its window), then moved and cut as the clip has been since.
  const Clip made = MakeClip(*clip.selected);
  const Clip moved = Moved(made, clip.shift.x, clip.shift.y);
  const RECT& c = clip.cut;
  const RECT cut{std::max(moved.cut.left, c.left), std::max(moved.cut.top, c.top),
                 std::min(moved.cut.right, c.right), std::min(moved.cut.bottom, c.bottom)};
  if (cut.left >= cut.right || cut.top >= cut.bottom) return {made.region, nullptr, {0, 0}, {0, 0, 0, 0}};
  return {made.region, nullptr, moved.shift, cut};
}

CMetafilePlayer::Clip CMetafilePlayer::MakeClip(const Selected& s) {
  if (const KeptClip* k = FindKept(s.logical, *s.rects)) {
    const Xform &m = k->made.mapping, &n = s.mapping;
    const double dx = s.at.x - k->made.at.x, dy = s.at.y - k->made.at.y;
    if (m.m11 == n.m11 && m.m12 == n.m12 && m.m21 == n.m21 && m.m22 == n.m22 && m.dx == n.dx &&
        m.dy == n.dy && (k->movable || (dx == 0 && dy == 0)))
      return Moved({k->region, nullptr, {0, 0}, ClipWindow()}, dx, dy);
  }
  bool whole = false;
  const Clip made = CutClip(SelectedRegion(s, &whole));
  Keep({s, whole, made.region});
  return made;
}

void CMetafilePlayer::SetTargetClip() {
  if (m_state.clip.selected) m_state.clip = MadeClip(m_state.clip);
  if (m_appliedClip == m_state.clip) return;
  m_appliedClip = m_state.clip;
  if (m_state.clip.None()) {
    ::SelectClipRgn(m_dc, m_baseClip);
    return;
  }
  // Target pixels are the context's logical units; clip regions are in its device units.
  POINT origin{0, 0};
  ::LPtoDP(m_dc, &origin, 1);
  HRGN device = ClipRegion(m_state.clip, origin);
  ::SelectClipRgn(m_dc, device);
  if (m_baseClip) ::ExtSelectClipRgn(m_dc, m_baseClip, RGN_AND);
  ::DeleteObject(device);
}

const CMetafilePlayer::KeptClip* CMetafilePlayer::FindKept(bool logical,
                                                           const std::vector<RECT>& rects) const {
  const auto [first, last] = m_keptClips.equal_range(HashOf(logical, rects));
  for (auto it = first; it != last; ++it) {
    if (it->second.made.logical == logical && SameRects(*it->second.made.rects, rects)) return &it->second;
  }
  return nullptr;
}

void CMetafilePlayer::Keep(KeptClip kept) {
  const std::size_t hash = HashOf(kept.made.logical, *kept.made.rects);
  const auto [first, last] = m_keptClips.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second.made.logical == kept.made.logical && SameRects(*it->second.made.rects, *kept.made.rects)) {
      m_keptRects -= it->second.count;
      m_keptClips.erase(it);
      break;
    }
  }
  kept.count = (::GetRegionData(kept.region->handle, 0, nullptr) - sizeof(RGNDATAHEADER)) / sizeof(RECT);
  if (m_keptRects + kept.count > kKeptRects) {
    m_keptClips.clear();
    m_keptRects = 0;
  }
  m_keptRects += kept.count;
  m_keptClips.emplace(hash, std::move(kept));
}

void CMetafilePlayer::SelectClipRegion(const std::vector<RECT>* rects, int mode) {
  if (!rects) {
    ClipWith(nullptr, mode);
    return;
  }
  const auto selected = std::make_shared<const Selected>(
      Selected{false, std::make_shared<const std::vector<RECT>>(*rects), {}, {0, 0}});
  if (mode == RGN_COPY) {
    m_state.clip = {nullptr, selected, {0, 0}, ClipWindow()};
    return;
  }
  ClipWith(ClipRegion(MakeClip(*selected), {0, 0}), mode);
}

void CMetafilePlayer::SelectLogicalClip(const std::shared_ptr<const std::vector<RECT>>& rects) {
  if (!rects) return;
  if (!Upright()) {
    ClipWith(RegionOf(*rects, ClipWindow()), RGN_COPY);
    return;
  }
  m_state.clip = {nullptr, std::make_shared<const Selected>(LogicalSelection(rects)), {0, 0}, ClipWindow()};
}

void CMetafilePlayer::OffsetClip(Point offset) {
  if (m_state.clip.None()) return;
  const Xform t = ToTargetXform();
  const double x = offset.x * t.m11 + offset.y * t.m21, y = offset.x * t.m12 + offset.y * t.m22;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const double most = 4.0 * (m_width + m_height);
  m_state.clip = Moved(m_state.clip, static_cast<double>(std::lround(std::clamp(x, -most, most))),
                       static_cast<double>(std::lround(std::clamp(y, -most, most))));
}
