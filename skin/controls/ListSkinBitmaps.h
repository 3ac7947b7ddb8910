// Bitmap resource ids of the list's header and scroll-bar artwork. Every deliverable that carries
// the list lists its images under these ids in its own resources.
#pragma once

namespace listskin {
constexpr unsigned kHeaderEdge = 142;  // 4 x 23
constexpr unsigned kHeaderFace = 143;  // 1 x 23
constexpr unsigned kLeftArrow = 129;   // 26 x 12
constexpr unsigned kRightArrow = 133;  // 26 x 12
constexpr unsigned kHTrack = 134;      // 1 x 12
constexpr unsigned kHThumb = 135;      // 26 x 12
constexpr unsigned kTopCap = 140;      // 12 x 23, drawn 12 x 16
constexpr unsigned kUpArrow = 141;     // 12 x 26
constexpr unsigned kVTrack = 138;      // 12 x 1
constexpr unsigned kDownArrow = 137;   // 12 x 26
constexpr unsigned kCorner = 136;      // 11 x 11
constexpr unsigned kVThumb = 139;      // 12 x 26
}  // namespace listskin
