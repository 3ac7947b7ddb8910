/*
 * Finds the largest character height at which every label's text fits both its own label and the
 * gap before the next text on its row. It measures this by building each trial font in a memory DC
 * that no window owns.
 */
#include "skin/controls/LabelRowFit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kGap = 1;

struct Span {
  int left, right;
};

// Where the label's text of this width stands across.
Span TextSpan(const LabelInRow& l, int width) {
  // A centred text starts half the spare width in. For example, left 10, width 40 and text 20
  // gives a span of 20..40.
  const int left = l.centred ? l.left + (l.width - width) / 2 : l.left;
  return {left, left + width};
}

bool AllFit(HDC dc, std::span<const LabelInRow> labels) {
  std::vector<Span> spans;
  for (const LabelInRow& l : labels) {
    const char* text = l.text != nullptr ? l.text : "";
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    // A text wider than its label fails this height at once, before any neighbour is compared.
    if (size.cx > l.width) return false;
    spans.push_back(TextSpan(l, size.cx));
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = 0; j < labels.size(); ++j) {
      // Only a label further right on the same row counts as the next one. A text ending at 40
      // fails against one starting at 40 but passes against one starting at 41.
      if (labels[j].row == labels[i].row && labels[j].left > labels[i].left &&
          spans[i].right + kGap > spans[j].left)
        return false;
    }
  }
  return true;
}

}  // namespace

int FitLabelRowCharHeight(const LOGFONT& font, int most, int least, std::span<const LabelInRow> labels) {
  HDC dc = CreateCompatibleDC(nullptr);
  int height = most;
  // The font at `least` itself is never measured: reaching it ends the loop with that height.
  for (; height > least; --height) {
    LOGFONT lf = font;
    lf.lfHeight = -height;
    HFONT sized = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, sized);
    const bool fits = AllFit(dc, labels);
    SelectObject(dc, old);
    DeleteObject(sized);
    if (fits) break;
  }
  DeleteDC(dc);
  // If `most` is below `least`, no height is tried and `least` is returned.
  return std::max(height, least);
}
