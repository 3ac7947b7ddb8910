/*
 * Draws the recording's waveform in a label on its own thread. Start keeps the area, the scope
 * ring, the running flag and the channel count, then launches Run. Run paints the start fill and,
 * while the flag holds, takes blocks from the ring with Peek, draws each one and gives it back
 * with Release, sleeping when none is waiting. Draw renders a block off screen and copies it over
 * in one BitBlt. Join waits for the thread, so the flag must drop first.
 */
#include "pages/RecorderScope.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "program/Globals.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr int kBandRows = 4;
constexpr int kGridColumns = 10;

void FillRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Brighter towards the middle line, by half of 255 less 8 per row of distance.
void DrawBands(HDC dc, int width, int height, COLORREF background) {
  const int middle = height / 2;
  for (int top = 0; top < height; top += kBandRows) {
    const int lower = std::min(top + kBandRows, height) - 1;
    // For height 40 (middle 20), the band on rows 16 to 19 gets (255 - 8) / 2 = 123, and rows 0 to
    // 3 get (255 - 136) / 2 = 59. Bands 32 or more rows from the middle get 0.
    const int amount = std::clamp((255 - 8 * std::abs(lower - middle)) / 2, 0, 255);
    FillRect(dc, 0, top, width, std::min(top + kBandRows, height), ColorBrighten(background, amount));
  }
}

void DrawGrid(HDC dc, int width, int height) {
  HPEN pen = CreatePen(PS_SOLID, 1, CRecorderScope::kGrid);
  HGDIOBJ old = SelectObject(dc, pen);
  // Horizontal lines go at each sixth of the height plus the bottom row; vertical lines go every
  // 10 pixels plus the right column.
  for (int sixth = 0; sixth < 6; ++sixth) Line(dc, 0, height * sixth / 6, width, height * sixth / 6);
  Line(dc, 0, height - 1, width, height - 1);
  for (int x = 0; x < width; x += kGridColumns) Line(dc, x, 0, x, height);
  Line(dc, width - 1, 0, width - 1, height);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The mean absolute sample of one channel over a slice of frames.
int SliceMean(const std::uint8_t* pcm, int firstFrame, int frames, int channels, int channel) {
  std::int64_t sum = 0;
  for (int f = firstFrame; f < firstFrame + frames; ++f) {
    std::int16_t s;
    // Samples are interleaved 16-bit values; memcpy reads them without assuming alignment.
    std::memcpy(&s, pcm + (static_cast<std::size_t>(f) * channels + channel) * 2, sizeof s);
    sum += std::abs(static_cast<int>(s));
  }
  // A slice with no frames has mean 0.
  return frames > 0 ? static_cast<int>(sum / frames) : 0;
}

}  // namespace

void CRecorderScope::Start(HWND area, RecordScopeRing* ring, const std::atomic<bool>* running, int channels) {
  // A previous thread is joined first, which blocks until its running flag has dropped.
  Join();
  m_hArea = area;
  m_pRing = ring;
  m_pRunning = running;
  // Channel counts outside 1 to 2 are clamped, so a frame is 2 or 4 bytes.
  m_nChannels = std::clamp(channels, 1, 2);
  m_thread = std::thread([this] { Run(); });
}

void CRecorderScope::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void CRecorderScope::Run() {
  RECT area{};
  ::GetClientRect(m_hArea, &area);
  if (HDC dc = ::GetDC(m_hArea)) {
    FillRect(dc, 0, 0, area.right, area.bottom, kStartFill);
    ::ReleaseDC(m_hArea, dc);
  }
  while (m_pRunning->load()) {
    int bytes = 0;
    const std::uint8_t* block = m_pRing->Peek(&bytes);
    if (block == nullptr) {
      Sleep(kIdleMs);
      continue;
    }
    Draw(block, bytes);
    // The block is released only after drawing, so the ring keeps it while it is being read.
    m_pRing->Release();
  }
}

void CRecorderScope::Draw(const std::uint8_t* pcm, int bytes) {
  RECT area{};
  ::GetClientRect(m_hArea, &area);
  const int width = area.right;
  const int height = area.bottom;
  // A block too short for one frame per column is left out.
  if (width <= 0 || height <= 0 || bytes / (2 * m_nChannels) < width) return;
  HDC dc = ::GetDC(m_hArea);
  if (dc == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  DrawBlock(memory, area, pcm, bytes, m_nChannels, g_crThemeShade);
  // The frame is drawn whole in memory and copied in one step, so the label never shows a
  // part-drawn frame.
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  // The old bitmap is selected back before the bitmap is deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ::ReleaseDC(m_hArea, dc);
}

void CRecorderScope::DrawBlock(HDC dc, const RECT& area, const std::uint8_t* pcm, int bytes, int channels,
                               COLORREF background) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  const int frames = bytes / (2 * channels);
  DrawBands(dc, width, height, background);
  DrawGrid(dc, width, height);
  HPEN pen = CreatePen(PS_SOLID, 1, kTrace);
  HGDIOBJ old = SelectObject(dc, pen);
  const int middle = height / 2;
  for (int x = 0; x < width; ++x) {
    // Frames are shared out evenly: 1000 frames over 200 columns give 5 per column, and any
    // remainder is spread over the columns.
    const int first = static_cast<int>(static_cast<std::int64_t>(frames) * x / width);
    const int count = static_cast<int>(static_cast<std::int64_t>(frames) * (x + 1) / width) - first;
    // Channel 0 goes up and the last channel goes down; with one channel both use the same
    // samples. A mean of 25600 on a 100-pixel area gives 25600 / 256 * 100 / 400 = 25 pixels.
    const int up = SliceMean(pcm, first, count, channels, 0) / 256 * height / 400;
    const int down = SliceMean(pcm, first, count, channels, channels - 1) / 256 * height / 400;
    Line(dc, x, middle - up, x, middle + down + 1);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}
