// Bitmap resource ids of the list's header and scroll-bar artwork, named for the list's code; the
// numbers (and the images' sizes) are in resources/skin/SkinIds.h, which the modules' scripts share.
#pragma once

#include "resources/skin/SkinIds.h"

namespace listskin {
constexpr unsigned kHeaderEdge = IDB_SKIN_LIST_HEADER_EDGE;
constexpr unsigned kHeaderFace = IDB_SKIN_LIST_HEADER_FACE;
constexpr unsigned kLeftArrow = IDB_SKIN_LIST_LEFT;
constexpr unsigned kRightArrow = IDB_SKIN_LIST_RIGHT;
constexpr unsigned kHTrack = IDB_SKIN_LIST_HTRACK;
constexpr unsigned kHThumb = IDB_SKIN_LIST_HTHUMB;
constexpr unsigned kTopCap = IDB_SKIN_LIST_TOP_CAP;
constexpr unsigned kUpArrow = IDB_SKIN_LIST_UP;
constexpr unsigned kVTrack = IDB_SKIN_LIST_VTRACK;
constexpr unsigned kDownArrow = IDB_SKIN_LIST_DOWN;
constexpr unsigned kCorner = IDB_SKIN_LIST_CORNER;
constexpr unsigned kVThumb = IDB_SKIN_LIST_VTHUMB;
}  // namespace listskin
