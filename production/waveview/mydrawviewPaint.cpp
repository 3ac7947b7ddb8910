// The paint of the waveform view: background bar and bands, selection, grid and ticks, the
// envelope with its outline, the scale and labels, caption and text ranges; or the placeholder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "production/waveview/WaveViewLayout.h"
#include "production/waveview/WaveViewStyle.h"
#include "production/waveview/mydrawview.h"
#include "skin/paint/SkinPen.h"

namespace {

using namespace waveview;

constexpr char kPrompt[] = "\n\n\n无广告波形显示 请选择广告人声\n\n";
constexpr int kGridStep = 10;
constexpr int kTickStep = 50;
constexpr int kTickDepth = 8;
constexpr int kLabelWidth = 50;
constexpr int kScaleMark = 10;
constexpr int kTextBelow = 12;
// The raised bar's ends take this many pixels; a bar drawn this far past the window's edges shows
// inside them what the whole bar would.
constexpr int kBarEnd = 8;

// Text drawn twice: in black one pixel left and up, then in its colour in place.
void ShadowedText(CDC* dc, const char* text, RECT rc, UINT flags, COLORREF colour) {
  const int length = static_cast<int>(std::strlen(text));
  RECT shadow{rc.left - 1, rc.top - 1, rc.right - 1, rc.bottom - 1};
  dc->SetTextColor(kBlack);
  dc->DrawText(text, length, &shadow, flags);
  dc->SetTextColor(colour);
  dc->DrawText(text, length, &rc, flags);
}

unsigned Level(std::int16_t v) {
  return static_cast<std::uint16_t>(v);
}

// A line down from the wave area and a black one two pixels to its right, where a labelled
// stretch of the track begins.
void RangeMark(CDC* dc, int x, int top, int bottom) {
  SkinPen(*dc, 2, kRangeLine).Line(x, top, x, bottom);
  SkinPen(*dc, 1, kBlack).Line(x + 2, top, x + 2, bottom);
}

}  // namespace

void mydrawview::OnDraw(CDC* pdc) {
  // Whatever the lines drawn outside painting left is painted over now.
  cursorOnScreen_ = false;
  dragLineOnScreen_ = false;
  trackPath[sizeof trackPath - 1] = '\0';
  trackText[sizeof trackText - 1] = '\0';
  CRect client;
  GetClientRect(&client);
  const CPoint s = GetScrollPosition();
  const int n = Blocks();
  if (n < 1) {
    DrawPlaceholder(pdc, client, s);
    return;
  }
  const int W = client.Width();
  const int H = client.Height();
  const float z = Zoom();
  const int visibleLeft = s.x;
  const int visibleRight = s.x + W;
  clientWidth = W;
  const int trackWidth = ContentX(n, z);

  // Only the visible stretch of the background bar is drawn, so a repaint costs the same for any
  // length of track.
  const int barLeft = std::max(0, visibleLeft - kBarEnd);
  const int barRight = std::min(trackWidth, visibleRight + kBarEnd);
  if (barLeft < barRight) DrawRaisedBar(pdc, kBackgroundBar, barLeft, 0, barRight, H + s.y);

  const int contentWidth = ContentX(n + 10, z);
  bandHalf = WaveBandHalf(H, lrcCount > 0, contentWidth < W);
  if (HasTextLabels()) bandHalf = WaveBandHalfOverLabels(bandHalf, H, kTextBelow, LabelLineHeight(pdc));
  centreY = bandHalf;
  waveBottom = WaveBottomOf(bandHalf);
  xOrigin = 0;

  // Bands are rows: only their visible part needs filling.
  const bool wider = contentWidth > W;
  const int bandRight = std::min(wider ? contentWidth : W, visibleRight);
  const int bandLeft = std::min(visibleLeft, bandRight);
  const COLORREF bandColour = BackgroundBandColour();
  const int style = SchemeBandStyle(colourScheme);
  FillShadedBands(pdc, bandColour, bandLeft, 0, bandRight, waveBottom + BackgroundExtra(H, wider), style);
  FillShadedBands(pdc, bandColour, bandLeft, 0, bandRight, 2 * bandHalf, style);

  const int xs = ContentX(selStart, z);
  const int xe = ContentX(selEnd, z);
  if (selEditing) {
    DrawRaisedBarVisible(pdc, kBlack, xs, 0, xe, waveBottom, visibleLeft, visibleRight, true);
  } else {
    FillShadedBandsVisible(pdc, SelectionBandColour(), xs, 0, xe, 2 * bandHalf, kSelectionBandStyle, visibleLeft,
                           visibleRight);
  }

  // Grid every 10 and ticks every 50 pixels of the track; lines outside the window are skipped.
  const double trackEnd = n / static_cast<double>(z);
  const int firstVisible = std::max(0, visibleLeft - 1);
  {
    const SkinPen grid(*pdc, 1, kGrid);
    for (int x = firstVisible / kGridStep * kGridStep; x < trackEnd && x <= visibleRight; x += kGridStep) {
      grid.Line(x, 0, x, waveBottom);
    }
  }
  {
    const SkinPen tick(*pdc, 1, kTick);
    for (int x = firstVisible / kTickStep * kTickStep; x < trackEnd && x <= visibleRight + 1; x += kTickStep) {
      tick.Line(x - 1, 0, x - 1, waveBottom + kTickDepth);
    }
  }

  unsigned maxL = 1, maxR = 1;
  for (int b = 0; b < n; ++b) {
    maxL = std::max(maxL, Level(ldata[static_cast<std::size_t>(b)]));
    maxR = std::max(maxR, Level(rdata[static_cast<std::size_t>(b)]));
  }
  const double scaleL = bandHalf / static_cast<double>(maxL);
  const double scaleR = bandHalf / static_cast<double>(maxR);
  DrawEnvelope(pdc, visibleLeft, visibleRight, scaleL, scaleR);
  if (z < 2) DrawOutline(pdc, visibleLeft, visibleRight, scaleL, scaleR);

  // The track lines likewise, from just left of the window to just right of it.
  const int lineStart = std::max(xOrigin, visibleLeft - 1);
  const int lineEnd = std::min(TruncPixel(trackEnd + xOrigin), visibleRight + 1);
  if (lineStart < lineEnd) {
    SkinPen(*pdc, 1, kTrackLine).Line(lineStart, centreY, lineEnd, centreY);
    SkinPen(*pdc, 1, kTrackLine).Line(lineStart, waveBottom, lineEnd, waveBottom);
    SkinPen(*pdc, 1, kBlack).Line(lineStart, waveBottom - 1, lineEnd, waveBottom - 1);
  }

  const int oldMode = pdc->SetBkMode(TRANSPARENT);
  const int oldRop = pdc->SetROP2(R2_XORPEN);
  HGDIOBJ oldFont = labelFont.m_hObject != nullptr ? pdc->SelectObject(labelFont.m_hObject) : nullptr;
  DrawLabels(pdc, W, H, visibleLeft, visibleRight, static_cast<int>(maxL), static_cast<int>(maxR));
  DrawTextLabels(pdc, H, std::max(contentWidth, W));
  if (oldFont != nullptr) pdc->SelectObject(oldFont);
  pdc->SetROP2(oldRop);
  pdc->SetBkMode(oldMode);
}

void mydrawview::DrawPlaceholder(CDC* pdc, const CRect& client, CPoint scroll) {
  // The prompt covers the window wherever the view happens to be scrolled.
  CRect rc = client;
  rc.OffsetRect(scroll.x, scroll.y);
  const int oldMode = pdc->SetBkMode(TRANSPARENT);
  HGDIOBJ oldFont = placeholderFont.m_hObject != nullptr ? pdc->SelectObject(placeholderFont.m_hObject) : nullptr;
  FillShadedBands(pdc, PlaceholderColour(), rc.left, rc.top, rc.right, rc.bottom, kPlaceholderStyle);
  const UINT flags = DT_CENTER | DT_VCENTER;
  pdc->SetTextColor(kBlack);
  pdc->DrawText(kPrompt, static_cast<int>(sizeof kPrompt - 1), &rc, flags);
  CRect moved = rc;
  moved.OffsetRect(1, 1);
  pdc->SetTextColor(kWhite);
  pdc->DrawText(kPrompt, static_cast<int>(sizeof kPrompt - 1), &moved, flags);
  if (oldFont != nullptr) pdc->SelectObject(oldFont);
  pdc->SetBkMode(oldMode);
}

void mydrawview::DrawEnvelope(CDC* pdc, int visibleLeft, int visibleRight, double scaleL, double scaleR) {
  const float z = Zoom();
  const int columns = ContentX(Blocks(), z);
  const double selFrom = selStart / static_cast<double>(z);
  const double selTo = selEnd / static_cast<double>(z);
  // Both pens are made once; each column selects the one it needs.
  HPEN inside = CreatePen(PS_SOLID, 1, selEditing ? kEnvelopeSelectedEditing : kEnvelopeSelected);
  HPEN outside = CreatePen(PS_SOLID, 1, kEnvelopeOutside);
  HGDIOBJ oldPen = SelectObject(*pdc, outside);
  // The level of a column: one block, or the mean of the blocks it covers.
  const auto level = [z](const std::vector<std::int16_t>& data, int x) -> long {
    if (x == 0) return Level(data[0]);
    if (z == 1.0f) return Level(data[static_cast<std::size_t>(x)]);
    const int first = BlockAtX(x - 1, z);
    if (z < 1.0f) return Level(data[static_cast<std::size_t>(first)]);
    double sum = 0;
    for (int k = 0; k < z && first + k < static_cast<int>(data.size()); ++k) sum += Level(data[static_cast<std::size_t>(first + k)]);
    return static_cast<long>(sum / z);
  };
  const auto height = [this](long v, double scale) { return std::min(TruncPixel(v * scale), bandHalf - 1); };
  for (int x = std::max(0, visibleLeft); x < columns && x <= visibleRight; ++x) {
    const int yL = height(level(ldata, x), scaleL);
    const int yR = height(level(rdata, x), scaleR);
    const bool selected = selFrom <= x && x < selTo;
    SelectObject(*pdc, selected ? inside : outside);
    MoveToEx(*pdc, x + xOrigin, centreY - yL, nullptr);
    LineTo(*pdc, x + xOrigin, centreY + yR);
  }
  SelectObject(*pdc, oldPen);
  DeleteObject(inside);
  DeleteObject(outside);
}

void mydrawview::DrawOutline(CDC* pdc, int visibleLeft, int visibleRight, double scaleL, double scaleR) {
  const float z = Zoom();
  const double end = Blocks() / static_cast<double>(z);
  // The points of the visible stretch and one beyond each side draw the same pixels as the whole.
  const int from = std::max(0, visibleLeft - 1);
  std::vector<POINT> top, bottom;
  if (from == 0) {
    top.push_back({xOrigin, centreY});
    bottom.push_back({xOrigin, centreY});
  }
  for (int x = from; x < end && x <= visibleRight + 1; ++x) {
    const std::size_t b = static_cast<std::size_t>(BlockAtX(x, z));
    const int yL = std::min(TruncPixel(Level(ldata[b]) * scaleL), bandHalf - 1);
    const int yR = std::min(TruncPixel(Level(rdata[b]) * scaleR), bandHalf - 1);
    top.push_back({x + xOrigin, centreY - yL - 1});
    bottom.push_back({x + xOrigin, centreY + 1 + yR});
  }
  if (top.size() < 2) return;
  {
    const SkinPen white(*pdc, 1, kOutlineTop);
    pdc->Polyline(top.data(), static_cast<int>(top.size()));
  }
  const SkinPen black(*pdc, 1, kOutlineBottom);
  pdc->Polyline(bottom.data(), static_cast<int>(bottom.size()));
}

void mydrawview::DrawLabels(CDC* pdc, int W, int H, int visibleLeft, int visibleRight, int maxL, int maxR) {
  const float z = Zoom();
  const double trackEnd = Blocks() / static_cast<double>(z);
  const double bytesPerSecond = static_cast<double>(rate) * channels * 2;
  char text[64];
  // Times under the wave area every 50 pixels; a label reaches 50 pixels to its right.
  if (bytesPerSecond > 0) {
    const int first = std::max(0, visibleLeft - kLabelWidth - 1) / kTickStep * kTickStep;
    for (int x = first; x < trackEnd && x <= visibleRight + 1; x += kTickStep) {
      const double t = static_cast<std::uint32_t>(pcmOffsets[static_cast<std::size_t>(BlockAtX(x, z))]) / bytesPerSecond;
      if (t >= 0.1) {
        std::snprintf(text, sizeof text, "%.1f", t);
      } else {
        std::snprintf(text, sizeof text, "0");
      }
      ShadowedText(pdc, text, {x, waveBottom, x + kLabelWidth, H}, DT_LEFT | DT_TOP, kWhite);
    }
  }

  // The largest level of each channel in decibels, with a mark at its height.
  const int d = bandHalf - 2;
  SkinPen(*pdc, 1, kWhite).Line(0, centreY - d, kScaleMark, centreY - d);
  SkinPen(*pdc, 1, kBlack).Line(0, centreY - d + 1, kScaleMark, centreY - d + 1);
  std::snprintf(text, sizeof text, "左声道%ddB", DecibelsOf(static_cast<unsigned>(maxL)));
  ShadowedText(pdc, text, {10, centreY - d, 80, centreY - d + 14}, DT_LEFT | DT_TOP, kWhite);
  SkinPen(*pdc, 1, kWhite).Line(0, centreY + d, kScaleMark, centreY + d);
  SkinPen(*pdc, 1, kBlack).Line(0, centreY + d + 1, kScaleMark, centreY + d + 1);
  std::snprintf(text, sizeof text, "右声道%ddB", DecibelsOf(static_cast<unsigned>(maxR)));
  ShadowedText(pdc, text, {10, centreY - 10 + d, 80, centreY + 2 + d}, DT_LEFT | DT_TOP, kWhite);

  if (trackText[0] == '\0') ShadowedText(pdc, trackPath, {10, 2, W, 16}, DT_CENTER | DT_VCENTER, kCaption);
}

bool mydrawview::HasTextLabels() const {
  return textRangeCount > 0 || strnlen(trackText, sizeof trackText) >= 2;
}

int mydrawview::LabelLineHeight(CDC* pdc) const {
  if (labelFont.m_hObject == nullptr) return 0;
  HGDIOBJ old = pdc->SelectObject(labelFont.m_hObject);
  TEXTMETRIC tm{};
  GetTextMetrics(pdc->m_hDC, &tm);
  pdc->SelectObject(old);
  return static_cast<int>(tm.tmHeight);
}

// The track's own text may run on past the selection's end to the end of what the view shows,
// and past that ends in whole characters and an ellipsis.
void mydrawview::DrawTextLabels(CDC* pdc, int H, int contentRight) {
  const float z = Zoom();
  const int top = waveBottom + kTextBelow;
  if (textRangeCount > 0) {
    for (int i = 0; i < std::min(textRangeCount, kMaxWaveTextRanges); ++i) {
      WaveTextRange& range = textRanges[i];
      range.text[sizeof range.text - 1] = '\0';
      const int x1 = ContentX(range.startBlock, z);
      const int x2 = ContentX(range.endBlock, z);
      if (x1 >= x2) continue;
      RangeMark(pdc, x1, waveBottom, H + kTextBelow);
      ShadowedText(pdc, range.text, {x1 + 3, top, x2, H + kTextBelow}, DT_LEFT | DT_TOP, kCaption);
    }
    return;
  }
  if (std::strlen(trackText) < 2) return;
  const int x1 = ContentX(selStart, z);
  RangeMark(pdc, x1, waveBottom, H + kTextBelow);
  const int right = std::max(ContentX(selEnd, z), contentRight);
  ShadowedText(pdc, trackText, {x1 + 3, top, right, H + kTextBelow}, DT_LEFT | DT_TOP | DT_END_ELLIPSIS, kCaption);
}
