// The recording dialog's displays: the time, the status line, the level bars with their peak
// holds and dB values, and the sliders' values.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/MixerInputControl.h"
#include "audio/RecordLevelMeter.h"
#include "audio/RecordSession.h"
#include "common/PrivateNotify.h"
#include "pages/RecorderDlg.h"
#include "program/Globals.h"
#include "skin/paint/SkinColor.h"

namespace {

// Level at which a bar is full.
constexpr int kFullLevel = 32000;
// The dB values change on every sixth level message, so that they can be read.
constexpr int kDbEvery = 6;
// Tick marks on each bar are placed every 10 pixels from the left edge.
constexpr int kTickSpacing = 10;

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A framed bar, shaded from its top edge, with a tick every 10 pixels.
void DrawBarBackground(HDC dc, const RECT& r, COLORREF colour) {
  const int height = r.bottom - r.top;
  for (int y = 0; y < height; ++y) {
    // Lift is 40 at the middle row and falls to 0 a quarter of the height from either edge. For
    // height 20, row 10 gets 40, while row 5 gets 40 - 80 * 10 / 20 = 0.
    const int lift = std::max(0, 40 - 80 * std::abs(2 * y - height) / std::max(height, 1));
    Fill(dc, RECT{r.left, r.top + y, r.right, r.top + y + 1}, ColorBrighten(colour, lift));
  }
  HPEN pen = CreatePen(PS_SOLID, 1, ColorDarken(colour, 40));
  HGDIOBJ old = SelectObject(dc, pen);
  // Ticks fill only the lower third of the bar.
  for (int x = r.left + kTickSpacing; x < r.right; x += kTickSpacing) {
    MoveToEx(dc, x, r.bottom - height / 3, nullptr);
    LineTo(dc, x, r.bottom);
  }
  // With the null brush, Rectangle draws only the outline and leaves the shaded rows inside
  // untouched.
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, brush);
  // The old pen is selected back before the pen is deleted, since a pen still selected into a DC
  // must not be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

CString Clock(std::int64_t seconds) {
  char text[32];
  // 3725 seconds show as 01:02:05. Hours do not wrap, so 100 hours shows three digits.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

void CRecorderDlg::SetStatus(const CString& text) {
  m_lblStatus.SetWindowText(text);
  m_lblStatus.Invalidate();
}

void CRecorderDlg::ShowClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  m_time.SetText(text);
}

void CRecorderDlg::ShowSeconds(std::int64_t seconds) {
  m_time.SetText(Clock(seconds));
}

void CRecorderDlg::OnTimer(UINT_PTR id) {
  RecordSession& session = RecordSession::Instance();
  // Any timer id that fires while idle shows the wall clock and clears the bars.
  if (!Busy()) {
    ShowClock();
    ResetBars();
  } else if (id == kRecordTimer && session.Recording()) {
    // The recording is ended before the message box, so nothing more is captured while the box
    // waits. The return skips the base handler.
    if (session.Pipeline().OutOfMemory()) {
      EndRecording("录音结束");
      ::MessageBoxA(m_hWnd, "内存不足，无法继续录音，录音已结束", "Ardento", MB_OK);
      return;
    }
    // The time comes from PCM bytes: at 176400 bytes per second, 1764000 bytes show 00:00:10. The
    // floor of 1 keeps a zero rate from dividing by zero.
    const std::int64_t perSecond = std::max<std::int64_t>(session.PcmBytesPerSecond(), 1);
    const CString time = Clock(session.RecordedPcmBytes() / perSecond);
    m_time.SetText(time);
    SetStatus("正在录音 " + time);
  } else if (id == kPlayTimer && m_bPlaying && !session.Mp3().empty()) {
    const std::int64_t length = static_cast<std::int64_t>(session.Mp3().size());
    // Scales the playback position against the MP3's size, so halfway through a 60-second
    // recording shows 30. The empty check above keeps length above zero.
    const std::int64_t seconds = m_playback.Position() * session.RecordedSeconds() / length;
    ShowSeconds(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "正在播放 %lld /%lld 秒 ", static_cast<long long>(seconds),
                  static_cast<long long>(session.RecordedSeconds()));
    SetStatus(text);
  }
  CSkinDialog::OnTimer(id);
}

LRESULT CRecorderDlg::OnPrivateNotify(WPARAM code, LPARAM detail) {
  if (code == PN_REC_TIME) {
    ShowSeconds(detail);
  } else if (code == PN_REC_LEVEL) {
    int first = 0;
    int second = 0;
    // The packed value is passed through the shared post's Take, and the result is unpacked into
    // the two channel levels.
    RecordLevelMeter::Unpack(m_levelPost->Take(detail), &first, &second);
    ShowLevels(first, second);
  }
  return 0;
}

void CRecorderDlg::ShowLevels(int first, int second) {
  const int levels[2] = {first, second};
  // The counter reaches 6 on the sixth message and resets; only then are the dB labels rewritten.
  if (++m_nLevelMessages > kDbEvery - 1) {
    m_nLevelMessages = 0;
    for (int bar = 0; bar < 2; ++bar) {
      // Levels below 1 count as 1, so the log is never negative: 32000 gives about 45.1dB, and 1
      // gives 0.0dB.
      double db = 10 * std::log10(std::max(levels[bar], 1));
      if (db < 0.01) db = 0.0;
      char text[16];
      std::snprintf(text, sizeof text, "%02.1fdB", db);
      m_lblDb[bar].SetWindowText(text);
      m_lblDb[bar].Invalidate();
    }
  }
  // The bars themselves redraw on every message, not only on every sixth.
  for (int bar = 0; bar < 2; ++bar) DrawBar(bar, levels[bar]);
}

// The bar up to the level in the theme's text colour, and on to the peak hold a darker shade.
void CRecorderDlg::DrawBar(int bar, int level) {
  CWnd* window = GetDlgItem(bar == 0 ? IDC_REC_BAR_FIRST : IDC_REC_BAR_SECOND);
  if (window == nullptr) return;
  const CRect& r = m_rcBars[bar];
  const int width = r.Width();
  // The product is taken in 64 bits before dividing. On a 200-pixel bar, level 16000 gives 100
  // pixels, and levels above 32000 clamp to the full width.
  const int length = std::clamp(static_cast<int>(static_cast<std::int64_t>(level) * width / kFullLevel), 0, width);
  // The peak only grows; ResetBars sets it back to 0 when the idle timer runs.
  m_nPeaks[bar] = static_cast<short>(std::max<int>(m_nPeaks[bar], length));
  HDC dc = ::GetDC(window->m_hWnd);
  DrawBarBackground(dc, r, g_crThemeFace);
  // The fill sits one pixel inside the frame. A peak or level of 2 pixels or less is not filled,
  // so the right edge never passes the left.
  const RECT inner{r.left + 1, r.top + 1, r.left + 1 + std::max(0, m_nPeaks[bar] - 2), r.bottom - 1};
  if (m_nPeaks[bar] > 2) Fill(dc, inner, ColorDarken(g_crThemeShade, 92));
  // The level part is drawn over the peak part, so only the span between the level and the peak
  // keeps the darker shade.
  if (length > 2) Fill(dc, RECT{inner.left, inner.top, r.left + 1 + length - 2, inner.bottom}, g_crThemeText);
  ::ReleaseDC(window->m_hWnd, dc);
}

void CRecorderDlg::ResetBars() {
  m_nPeaks[0] = m_nPeaks[1] = 0;
  for (int bar = 0; bar < 2; ++bar) {
    CWnd* window = GetDlgItem(bar == 0 ? IDC_REC_BAR_FIRST : IDC_REC_BAR_SECOND);
    if (window == nullptr) continue;
    HDC dc = ::GetDC(window->m_hWnd);
    DrawBarBackground(dc, m_rcBars[bar], g_crThemeFace);
    ::ReleaseDC(window->m_hWnd, dc);
  }
}

void CRecorderDlg::OnHScroll(UINT, UINT, CScrollBar* bar) {
  // All three sliders send WM_HSCROLL here; the handle tells which one moved.
  const HWND slider = bar != nullptr ? bar->m_hWnd : nullptr;
  char text[16];
  if (slider == m_sldVolume.m_hWnd) {
    const int source = m_cmbSource.GetCurSel();
    // The volume goes to the line chosen in the combo, after its index is checked against the
    // listed count.
    if (source >= 0 && source < g_nRecordSourceCount) {
      CInputVolumeControl line(g_aRecordSources[source].sourceIndex);
      line.SetVolume(static_cast<DWORD>(m_sldVolume.GetPos()));
    }
    std::snprintf(text, sizeof text, "%d", m_sldVolume.GetPos());
    m_lblVolumeValue.SetWindowText(text);
    m_lblVolumeValue.Invalidate();
  } else if (slider == m_sldLow.m_hWnd) {
    // The cut values are kept in members that OnRecord passes to the recording.
    m_nLowCut = m_sldLow.GetPos();
    std::snprintf(text, sizeof text, "%d", m_nLowCut);
    m_lblLowValue.SetWindowText(text);
    m_lblLowValue.Invalidate();
  } else if (slider == m_sldHigh.m_hWnd) {
    m_nHighCut = m_sldHigh.GetPos();
    std::snprintf(text, sizeof text, "%d", m_nHighCut);
    m_lblHighValue.SetWindowText(text);
    m_lblHighValue.Invalidate();
  }
  // The message still gets default processing after the labels change.
  Default();
}
