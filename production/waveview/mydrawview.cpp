/*
 * Implements the waveform view's lifetime, track storage and command handling. Owners fill the
 * tables through SetBlocks or field by field, FreeTrackData and ClearTrack release them, and
 * Snapshot hands a run the shared buffers with counts clamped to what they hold. WM_PRIVATE_NOTIFY
 * codes either change the scheme or option and repaint, or move the cursor to a block inside the
 * track.
 */
#include "production/waveview/mydrawview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clips/ClipText.h"
#include "production/waveview/WaveViewLayout.h"
#include "production/waveview/WaveViewStyle.h"
#include "common/PrivateNotify.h"

IMPLEMENT_DYNCREATE(mydrawview, CScrollView)

BEGIN_MESSAGE_MAP(mydrawview, CScrollView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
END_MESSAGE_MAP()

namespace {

constexpr int kInitialScrollSize = 100;
constexpr int kLabelFontHeight = 12;
constexpr int kPlaceholderFontHeight = 18;

void MakeGuiFont(CFont& font, int height) {
  LOGFONT lf{};
  ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = height;
  // Deleting first lets the fonts be made again on a later call.
  font.DeleteObject();
  font.CreateFontIndirect(&lf);
}

}  // namespace

mydrawview::mydrawview() = default;

mydrawview::~mydrawview() {
  FreeTrackData();
  trackText[0] = '\0';
  labelFont.DeleteObject();
  placeholderFont.DeleteObject();
  // PostNcDestroy below does nothing, so destroying the window here does not delete the object a
  // second time.
  if (m_hWnd != nullptr) DestroyWindow();
}

void mydrawview::PostNcDestroy() {
  // The owner deletes the view; the window's end does not.
}

void mydrawview::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(kInitialScrollSize, kInitialScrollSize));
}

void mydrawview::SetTrackPath(const char* path) {
  CopyTextField(trackPath, path);
}

void mydrawview::SetTrackText(const char* text) {
  CopyTextField(trackText, text);
}

void mydrawview::SetBlocks(PeakIndex&& index) {
  count = index.Count();
  srcOffsets = std::move(index.srcOffsets);
  pcmOffsets = std::move(index.pcmOffsets);
  ldata = std::move(index.levelL);
  rdata = std::move(index.levelR);
  index.Clear();
  // The bytes between the first two PCM offsets, divided by 2 bytes per value and by the channels:
  // offsets 0 and 4608 in stereo give 1152. With fewer than two blocks or no channels the old
  // value stays.
  samplesPerBlock = count > 1 && channels > 0 ? (pcmOffsets[1] - pcmOffsets[0]) / 2 / channels : samplesPerBlock;
}

void mydrawview::CreateFonts(bool withPlaceholderFont) {
  MakeGuiFont(labelFont, kLabelFontHeight);
  if (withPlaceholderFont) MakeGuiFont(placeholderFont, kPlaceholderFontHeight);
}

void mydrawview::LoadTimeInfo() {
  cursorShown = false;
  cursorOnScreen_ = false;
  lrcCount = 0;
  ReadLrcFile();
}

void mydrawview::ReadLrcFile() {
  lrcCount = ReadLrcEntries(LrcPathFor(trackPath).c_str(), lrcEntries, kMaxLrcEntries);
}

void mydrawview::FreeTrackData() {
  count = 0;
  srcOffsets.clear();
  pcmOffsets.clear();
  // Swapping with empty vectors also gives their memory back, which clear alone would keep.
  std::vector<std::int16_t>().swap(ldata);
  std::vector<std::int16_t>().swap(rdata);
  pcm.clear();
  colourScheme = 1;
  displayOption = 1;
  seconds = 0;
  cursorShown = false;
  cursorOnScreen_ = false;
  zoom = 1.0f;
}

TrackSnapshot mydrawview::Snapshot() const {
  TrackSnapshot t;
  t.pcm = pcm;
  t.srcOffsets = srcOffsets;
  t.pcmOffsets = pcmOffsets;
  // Clamped so the run's counts stay within the buffers it shares.
  t.pcmBytes = std::clamp(pcmBytes, 0, static_cast<int>(pcm.size()));
  t.count = std::clamp(count, 0, static_cast<int>(std::min(srcOffsets.size(), pcmOffsets.size())));
  t.rate = rate;
  t.channels = channels;
  t.seconds = seconds;
  t.samplesPerBlock = samplesPerBlock;
  t.selStart = selStart;
  t.selEnd = selEnd;
  return t;
}

void mydrawview::ClearTrack() {
  FreeTrackData();
  textRangeCount = 0;
  trackText[0] = '\0';
  if (m_hWnd != nullptr) Invalidate();
}

int mydrawview::Blocks() const {
  std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  // A negative count gives 0; otherwise the result is the smallest of count and the four table
  // sizes.
  n = std::min({n, srcOffsets.size(), pcmOffsets.size(), ldata.size(), rdata.size()});
  return static_cast<int>(n);
}

float mydrawview::Zoom() const {
  return SafeZoom(zoom);
}

BOOL mydrawview::OnScroll(UINT scrollCode, UINT position, BOOL doScroll) {
  // The whole view is painted anew: the envelope is drawn for the visible columns only.
  if (doScroll) Invalidate();
  return CScrollView::OnScroll(scrollCode, position, doScroll);
}

LRESULT mydrawview::OnPrivateNotify(WPARAM code, LPARAM detail) {
  switch (code) {
    case PN_VIEW_REPAINT:
      break;
    case PN_VIEW_SCHEME:
      colourScheme = static_cast<int>(detail);
      break;
    case PN_VIEW_OPTION:
      displayOption = static_cast<int>(detail);
      break;
    case PN_VIEW_SEEK:
      // Blocks outside 0..count-1 are ignored; these codes neither repaint nor reset cursorShown.
      if (detail >= 0 && detail < count) SeekCursor(static_cast<int>(detail));
      return 0;
    case PN_VIEW_CURSOR:
      if (detail >= 0 && detail < count) MoveCursor(static_cast<int>(detail));
      return 0;
    default:
      return 0;
  }
  // A repaint wipes the cursor line, so it is marked as not shown.
  Invalidate();
  cursorShown = false;
  return 0;
}
