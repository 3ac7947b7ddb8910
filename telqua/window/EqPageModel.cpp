/*
 * Window-free logic behind the equaliser page. It converts between slider positions and dB through
 * the slider law, decides which band counts a sample rate allows, and applies one band move with
 * optional linked tuning of its neighbours. It also computes pixel places for the sliders, labels
 * and scale texts, and picks band colours from each band's centre frequency. The page calls
 * EqLayoutFor on every band-mode change and EqMoveBand on every band-slider move, keeping the
 * whole-dB array that EqMoveBand reads and writes between calls.
 */
#include "telqua/window/EqPageModel.h"

float EqGainForPosition(int position) { return EqBandDb(position); }

int EqPositionForGain(double gain) { return EqBandPosition(gain); }

double EqPreGainForPosition(int position) { return EqPreGainDb(position); }

bool EqBandModeAvailable(int bands, int rate) {
  // Ten bands need no rate check. For example, 31 bands at 22050 Hz gives false and 25 bands at
  // 44100 Hz gives true; any other count gives false.
  if (bands == 10) return true;
  return (bands == 15 || bands == 25 || bands == 31) && rate >= 44100;
}

std::vector<EqLinkedMove> EqMoveBand(int bandDb[kEqMaxBands], int band, float gain, int bands, bool linked) {
  std::vector<EqLinkedMove> moves;
  if (band < 0 || band >= kEqMaxBands) return moves;
  // The delta is measured from the stored whole-dB value, not from the slider, so the array must
  // hold earlier moves. Storing truncates toward zero: gain 3.7 over a stored 1 gives d = 2.7 and
  // stores 3.
  const float d = gain - static_cast<float>(bandDb[band]);
  bandDb[band] = static_cast<int>(gain);
  if (!linked) return moves;
  for (const EqNeighbour& n : kEqNeighbours) {
    const int k = band + n.offset;
    // Neighbours below 0, at or past the current band count, or past the array are skipped rather
    // than clamped.
    if (k < 0 || k >= bands || k >= kEqMaxBands) continue;
    // Each neighbour takes a weighted share of the same delta; the returned gain keeps its
    // fraction while the array keeps it truncated.
    const float moved = static_cast<float>(bandDb[k]) + EqNeighbourWeight(band, n) * d;
    bandDb[k] = static_cast<int>(moved);
    moves.push_back({k, moved, EqPositionForGain(moved)});
  }
  return moves;
}

EqLayout EqLayoutFor(const EqLayoutInput& in) {
  EqLayout out{};
  // Any count other than 15, 25 or 31 is laid out as 10.
  const int n = in.bands == 15 || in.bands == 25 || in.bands == 31 ? in.bands : 10;
  const int w = n == 10 ? in.sliderWidth + 4 : in.sliderWidth;
  const int h = n == 10 ? in.sliderHeight + 26 : in.sliderHeight;
  const int frameWidth = in.frame.right - in.frame.left;
  const int frameHeight = in.frame.bottom - in.frame.top;
  const int lw = in.labelWidth, lh = in.labelHeight;
  const bool twoRows = n > 15;
  out.rows = twoRows ? 2 : 1;
  // Two rows split 25 bands as 13 + 12 and 31 as 16 + 15. Example: a frame 600 wide with 10 bands
  // and margin 20 gives step (600 - 40) / 10 = 56, and the first slider starts 14 + 20 px in from
  // the frame's left edge.
  out.columns = n == 25 ? 13 : n == 31 ? 16 : n;
  const int margin = n == 10 || n == 25 ? 20 : 15;
  const int step = (frameWidth - 2 * margin) / out.columns;
  const int x0 = (twoRows ? step / 2 : step / 4) - in.page.left + in.frame.left + margin;
  // Centres one row, or two stacked rows each label height plus slider height tall, inside the
  // frame, then makes the result relative to the page.
  out.y0 = (twoRows ? (frameHeight - 2 * (lh + h)) / 2 : (frameHeight - lh - h) / 2) - in.page.top + in.frame.top;
  out.y1 = out.y0 + lh + h;
  // The three scale texts sit near the bottom, the middle and the top of a slider; the second
  // row's three are placed even when there is one row.
  const int scaleY[3] = {h - 12, h / 2 - 6, 4};
  for (int i = 0; i < 3; ++i) {
    out.scale[i] = {8, out.y0 + scaleY[i], 20, 12};
    out.scale[3 + i] = {8, out.y1 + scaleY[i], 20, 12};
  }
  for (int i = 0; i < n; ++i) {
    // Bands fill the first row up to the column count, then restart at column 0 in the second row.
    const bool first = !twoRows || i < out.columns;
    const int k = first ? i : i - out.columns;
    const int row = first ? out.y0 : out.y1;
    const int x = x0 + k * step;
    out.sliders.push_back({x, row, w, h});
    out.labels.push_back({x - (lw - w) / 3 - 2, row + h - 4, lw, lh});
  }
  return out;
}

int EqColourGroup(float centreHz) {
  if (centreHz < 800) return 0;
  if (centreHz < 4000) return 1;
  if (centreHz < 8000) return 2;
  return 3;
}

EqBandColours EqBandColoursFor(float centreHz, int earlier) {
  // less subtracts and keeps the low byte, e.g. less(90, 30) is 60.
  auto less = [](int base, int c) { return static_cast<BYTE>((base - c) & 0xFF); };
  // Within a group, each later band gets a shade shifted by 4 (group 0) or 10 (other groups) per
  // earlier band.
  switch (EqColourGroup(centreHz)) {
    case 0: {
      const BYTE v = less(60, 4 * earlier);
      return {RGB(32, 255, 32), RGB(v, 255, v), RGB(v, v, 255)};
    }
    case 1: {
      const int c = 10 * earlier;
      return {RGB(0, 0, 255), RGB(less(90, c), less(90, c), 255), RGB(255, less(60, c), less(60, c))};
    }
    case 2: {
      const BYTE u = less(90, 10 * earlier);
      return {RGB(255, 0, 0), RGB(255, u, u), RGB(u, 255, u)};
    }
    default: {
      const int c = 10 * earlier;
      const BYTE g = less(225, c);
      return {RGB(255, 255, 255), RGB(g, g, g), RGB(less(60, c), 225, 225)};
    }
  }
}
