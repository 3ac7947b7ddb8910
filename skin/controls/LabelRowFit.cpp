#include "skin/controls/LabelRowFit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kGap = 1;

// The room of each label: up to a pixel before the next one of its row, or its own width.
std::vector<int> RoomsOf(std::span<const LabelInRow> labels) {
  std::vector<int> rooms;
  for (const LabelInRow& l : labels) {
    int room = l.width;
    for (const LabelInRow& o : labels) {
      if (o.row == l.row && o.left > l.left) room = std::min(room, o.left - l.left - kGap);
    }
    rooms.push_back(room);
  }
  return rooms;
}

bool AllFit(HDC dc, std::span<const LabelInRow> labels, const std::vector<int>& rooms) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const char* text = labels[i].text != nullptr ? labels[i].text : "";
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    if (size.cx > rooms[i]) return false;
  }
  return true;
}

}  // namespace

int FitLabelRowCharHeight(const LOGFONT& font, int most, int least, std::span<const LabelInRow> labels) {
  const std::vector<int> rooms = RoomsOf(labels);
  HDC dc = CreateCompatibleDC(nullptr);
  int height = most;
  for (; height > least; --height) {
    LOGFONT lf = font;
    lf.lfHeight = -height;
    HFONT sized = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, sized);
    const bool fits = AllFit(dc, labels, rooms);
    SelectObject(dc, old);
    DeleteObject(sized);
    if (fits) break;
  }
  DeleteDC(dc);
  return std::max(height, least);
}
