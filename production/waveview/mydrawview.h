// The waveform view of every page that shows audio: the per-block levels of a track as a mirrored
// envelope over a time scale, a selection between two blocks with draggable handles, a playback
// cursor and labels under stretches of the track. The owner fills the track fields and repaints;
// the view tells the owner of selection changes and takes cursor and display commands, both with
// WM_PRIVATE_NOTIFY. A block is one entry of the track's tables; block b lies b / zoom pixels from
// the left end of the content.
//
// Owners create the view with new and delete it; deleting it destroys its window. Everything runs
// on the GUI thread (workers reach the view through SendMessage only).
#pragma once

#include <cstdint>
#include <vector>

#include "audio/SharedBuffer.h"
#include "audio/TrackSnapshot.h"
#include "clips/PeakIndexFile.h"
#include "platform/Platform.h"
#include "production/waveview/LrcFile.h"

struct WaveTextRange {
  std::int32_t startBlock;
  std::int32_t endBlock;
  char text[256];
};

constexpr int kMaxWaveTextRanges = 256;

class mydrawview : public CScrollView {
  DECLARE_DYNCREATE(mydrawview)

 public:
  mydrawview();
  ~mydrawview() override;

  // Copies into trackPath and trackText, cut at a character boundary when too long.
  void SetTrackPath(const char* path);
  void SetTrackText(const char* text);
  // count and the four tables from a clip's index; samplesPerBlock from its PCM offsets (set
  // channels first).
  void SetBlocks(PeakIndex&& index);
  // labelFont from the default GUI font with height 12, and placeholderFont with height 18 when
  // asked for.
  void CreateFonts(bool withPlaceholderFont);

  // cursorShown off, no timed entries, then the ".lrc" file beside trackPath.
  void LoadTimeInfo();
  void ReadLrcFile();
  // Releases the tables and PCM and resets zoom, scheme, option, seconds and the cursor; keeps the
  // selection, path, text, ranges and timed entries. No repaint.
  void FreeTrackData();
  // The track as a run reads it, sharing the PCM and tables: pcmBytes cut to the PCM held, count
  // to the entries of both tables.
  TrackSnapshot Snapshot() const;
  // FreeTrackData, and the text ranges and trackText emptied; repaints (the placeholder shows).
  void ClearTrack();

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE) override;

  // The drawing operations (band styles 7, 8, 21 and 22; see the paint).
  static void FillShadedBands(CDC* dc, COLORREF base, int left, int top, int right, int bottom, int style);
  static void FillShadedBandsVisible(CDC* dc, COLORREF base, int left, int top, int right, int bottom, int style,
                                     int visibleLeft, int visibleRight);
  static void DrawRaisedBar(CDC* dc, COLORREF base, int left, int top, int right, int bottom);
  static void DrawRaisedBarVisible(CDC* dc, COLORREF base, int left, int top, int right, int bottom,
                                   int visibleLeft, int visibleRight, bool limit);

  // The track. Owners write these directly, in the order their protocol gives.
  float zoom = 1.0f;   // blocks per pixel
  int seconds = 0;     // whole seconds as the owner knows them
  int kind = 0;        // ClipKind of the track (0 for the mix)
  int count = 0;       // blocks; 0 shows the placeholder
  HWND ownerWnd = nullptr;
  int dragMode = 0;    // 0 none, 1 start handle, 2 end handle
  int clientWidth = 0;  // measured at the last paint
  int dragX = 0;       // client x of the drag line
  int samplesPerBlock = 0;
  int selStart = 0;
  int selEnd = 0;
  bool pickStart = false;  // a double click moves the start
  bool pickEnd = false;    // or else the end
  bool overHandle = false;
  bool selEditing = false;
  // The tables and the PCM are owned by the view and released on replace; a run that took a
  // Snapshot keeps reading its own share of them.
  SharedBuffer<std::int32_t> srcOffsets;  // where each block begins in the source
  SharedBuffer<std::int32_t> pcmOffsets;  // where each block begins in the PCM
  std::vector<std::int16_t> ldata;       // levels of the first channel, read unsigned
  std::vector<std::int16_t> rdata;       // levels of the second channel; 0 for mono
  SharedBuffer<std::uint8_t> pcm;        // the track's PCM, unmasked; empty when the owner keeps none
  int pcmBytes = 0;
  int rate = 0;
  int channels = 0;
  bool cursorShown = false;
  int cursorX = 0;  // content x of the drawn cursor
  // The window context the lines outside painting are drawn on. It is taken for each line and
  // released at once: a context of this platform keeps the window's place and visible part from
  // when it was taken, and what is drawn on it reaches the screen when it is released.
  HDC dc = nullptr;
  // Layout of the last paint.
  int bandHalf = 0;
  int centreY = 0;
  int xOrigin = 0;
  int waveBottom = 0;
  int colourScheme = 1;   // 1..4: the background band style
  int displayOption = 1;  // kept for the owner; nothing draws it
  int lrcCount = 0;
  LrcEntry lrcEntries[kMaxLrcEntries] = {};
  char trackPath[255] = {};
  char trackText[1025] = {};
  WaveTextRange textRanges[kMaxWaveTextRanges] = {};
  int textRangeCount = 0;
  CFont labelFont;
  CFont placeholderFont;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  // Blocks the tables really hold, at most count.
  int Blocks() const;
  float Zoom() const;
  int ScrollX() const { return GetScrollPosition().x; }

  // Mouse rules.
  void CommitHandle(int mode, int x);
  void EndDrag();

  // Lines drawn on dc in NOT-XOR mode, so drawing one again at the same place removes it.
  void DrawHandleLine(int x, COLORREF colour, int leftTestX);
  void DrawCursorLine(int x, COLORREF colour);
  void MoveCursor(int block);
  void SeekCursor(int block);

  // The paint in its parts.
  void DrawPlaceholder(CDC* dc, const CRect& client, CPoint scroll);
  void DrawEnvelope(CDC* dc, int visibleLeft, int visibleRight, double scaleL, double scaleR);
  void DrawOutline(CDC* dc, int visibleLeft, int visibleRight, double scaleL, double scaleR);
  void DrawLabels(CDC* dc, int clientWidth, int clientHeight, int visibleLeft, int visibleRight, int maxL, int maxR);
  void DrawTextLabels(CDC* dc, int clientHeight, int contentRight);
  bool HasTextLabels() const;
  int LabelLineHeight(CDC* dc) const;

  // What the lines drawn outside painting left on the screen: a paint wipes them, so the next
  // move does not "erase" a line that is no longer there.
  bool cursorOnScreen_ = false;
  bool dragLineOnScreen_ = false;
};
