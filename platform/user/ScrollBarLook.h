// Geometry and classic look of one scroll bar, shared by window bars and the scroll bar control.
#pragma once

#include "platform/user/ScrollInfo.h"

namespace user {

enum ScrollPart {
  kScrollNowhere,
  kScrollArrowUp,
  kScrollPageUp,
  kScrollThumb,
  kScrollPageDown,
  kScrollArrowDown
};

// Offsets along the bar: the arrows' length, the track between them and the thumb on it.
struct ScrollParts {
  int arrow, trackStart, trackEnd, thumbStart, thumbLen;
};

ScrollParts MeasureScrollBar(int length, int breadth, const ScrollBarState& b);
ScrollPart ScrollPartAt(const ScrollParts& g, int along, int length);
// The position a thumb dragged to start at `thumbStart` stands for.
int ScrollPosForThumb(const ScrollParts& g, const ScrollBarState& b, int thumbStart);
// The scroll code a press on an arrow or the track sends; -1 for the thumb or nothing.
int ScrollCodeFor(ScrollPart part);
bool ScrollThumbShown(const ScrollBarState& b, bool enabled);

// `thumbAt` draws the thumb at that offset instead of the position's (while it is dragged); -1 for none.
void PaintScrollBar(HDC dc, const RECT& rc, bool vert, const ScrollBarState& b, bool enabled,
                    ScrollPart pressed, int thumbAt = -1);

}  // namespace user
