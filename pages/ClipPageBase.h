// What the background-music page and the voice clip page share: a library of audio clips in a
// 13-column list, each added with the file dialog or by dropping it on the page, analysed into a
// record, saved in the page's list file and scanned once on a worker into its peak index and PCM
// cache; a double click (or Enter or Space on the selected row) shows a clip in a waveform view,
// where crop editing moves the selection and two buttons zoom; Delete drops the checked record and
// its own files. Each page adds its preview player, its table and list file, its texts and the
// codes it sends to the main window.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/Id3v1Tag.h"
#include "clips/WavHeader.h"
#include "clips/ClipScanState.h"
#include "pagebase/PageBase.h"
#include "pages/ClipListColumns.h"
#include "pages/ClipPreview.h"
#include "pages/ClipTable.h"
#include "program/BusyState.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"
#include "skin/controls/SkinSlider.h"

class mydrawview;
class CClipScanProgress;

// How the two clip pages differ in what they share.
struct ClipPageTraits {
  UINT viewId;                  // control id of the waveform view
  float finestZoom;             // "+" halves the zoom while the half is at least this
  int zoomMargin;               // scroll width beyond the blocks after a zoom
  const char* addTitle;         // the file dialog's title
  bool producedKind;            // MP3 clips get kind 6 instead of their VBR kind
  LPARAM chosenCode;            // PN_MIX_SOURCE details: a clip was chosen,
  LPARAM startCode;             // the selection start moved,
  LPARAM endCode;               // its end moved,
  LPARAM cropEndedCode;         // crop editing was switched off
  const char* chosenBefore;     // status when a clip is shown: these texts around its path
  const char* chosenAfter;
  const char* cropOnText;       // status when crop editing starts and ends; null: none
  const char* cropOffText;
  bool frameLengthBlocks;       // a track without two blocks keeps the record's frame length
};

// A button's tooltip and icons (0: none).
struct ClipButtonFace {
  int id;
  const char* tip;
  UINT icon;
  UINT secondIcon;
};

class CClipPageBase : public CPageBase, protected PreviewPort {
 public:
  CClipPageBase(UINT templateId, const ClipPageTraits& traits, ClipTable& table);
  ~CClipPageBase() override;

  // Analyses a file and appends it to the list, starting its scan; no result.
  void AddClipFile(const char* path);
  // The shown clip's view, or null.
  mydrawview* View() const { return m_pView.get(); }
  // Whether the page's scan thread runs.
  bool IsScanning() const { return m_bScanning; }
  ClipTable& Table() { return m_table; }
  CSkinListCtrl& List() { return m_list; }

  void OnMainWindowClosing() override;

 protected:
  // The message the preview's thread sends the page so that its changes to the controls happen
  // on the page's thread.
  static constexpr UINT WM_PREVIEW_UI = WM_APP + 0x124;
  // The scan thread's last word: the page takes its result on its own thread.
  static constexpr UINT WM_SCAN_ENDED = WM_APP + 0x125;

  virtual ClipPreview& Preview() = 0;
  // The page's buttons: tooltips and icons.
  virtual std::span<const ClipButtonFace> ButtonFaces() const = 0;
  // A handle of the view moved: the preview's blocks follow.
  virtual void OnSelectionMoved(bool start, int block) = 0;
  // The slider was dragged to value (inside its range), and released there.
  virtual void OnSliderDragged(int value) = 0;
  virtual void OnSliderReleasedAt(int value) = 0;
  // A clip's track is in the view, before its scroll sizes and selection are set.
  virtual void OnTrackLoaded(const ClipRecord&) {}

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Makes record `index` the shown clip: a new view over the placeholder with its track, and the
  // main window told. Nothing happens for an index outside the table.
  void ShowClip(int index);
  void Notify(LPARAM detail) const;
  // The play button: "暂停" with the pause icon while playing, "播放" with the play icon otherwise.
  void ShowPlayButton(bool playing);
  void SetStatus(const char* text);
  // The clip's track in the form the previews take it; the view must exist.
  PreviewTrack TrackOfView() const;
  // The slider counts from the selection's start: the offset in `table` (the view's source or PCM
  // offsets) of that block, and the first block from there on that begins past the slider's value.
  std::int64_t SliderBase(const std::vector<std::int32_t>& table) const;
  int BlockPastSlider(const std::vector<std::int32_t>& table, int value) const;
  // Starts proc(this) as the page's preview thread at the highest priority.
  void StartPreviewThread(AFX_THREADPROC proc);

  afx_msg void OnAddClip();
  afx_msg void OnDropFiles(HDROP drop);
  afx_msg void OnDblClkList(NMHDR* header, LRESULT* result);
  afx_msg void OnReturnList(NMHDR* header, LRESULT* result);
  afx_msg void OnStop();
  afx_msg void OnDeleteRecord();
  afx_msg void OnCropEdit();
  afx_msg void OnStartPosition();
  afx_msg void OnEndPosition();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnSliderReleased(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnWaveSelection(WPARAM code, LPARAM block);
  afx_msg LRESULT OnPreviewUi(WPARAM what, LPARAM value);
  afx_msg LRESULT OnScanEnded(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // PreviewPort, on the preview's thread.
  void ShowStatus(const char* text) override;
  void ShowProgress(const char* text) override;
  // True while the page's preview is paused: position texts still on their way are dropped.
  virtual bool PreviewPaused() const { return false; }
  void SetSliderRange(int maximum) override;
  void SetSliderPos(int position) override;
  void MoveCursor(int block) override;
  void ShowPlaying(bool playing) override;
  void EnableRunButtons(bool running) override;
  void SetBusy(bool busy) override;
  void RunEnded() override;

  CSkinButton m_btnAdd;
  CSkinButton m_btnPlay;
  CSkinButton m_btnStop;
  CSkinButton m_btnDelete;
  CSkinButton m_btnCrop;
  CSkinButton m_btnStart;
  CSkinButton m_btnEnd;
  CSkinButton m_btnZoomOut;
  CSkinButton m_btnZoomIn;
  CSkinLabel m_lblWave;
  CSkinLabel m_lblStatus;
  CSkinListCtrl m_list;
  CSkinSlider m_slider;
  std::unique_ptr<mydrawview> m_pView;
  std::string m_strViewPath;  // the shown clip's path, whole
  std::int64_t m_nViewSize = 0;  // the shown clip's size field (the music slider's text divides by it)

 private:
  enum class PreviewUi : WPARAM { kStatus, kProgress, kSliderRange, kSliderPos, kCursor, kPlaying, kRunButtons };

  void StyleControls();
  void StyleList();
  void LoadList();
  void AppendRow(int index, ClipRowOrigin origin, const Mp3ColumnFacts& mp3);
  void ApplyColumnColours();
  // Each false when the file's audio is of a kind the page cannot read; a full table is no refusal.
  bool AddWav(const char* path, const WavLayout& wav);
  bool AddMp3(const char* path);
  // Reserves the clip's files (or, analysing a listed clip again, keeps its own), fills their
  // paths into the record, readies the scan state and starts the scan with a copy of the record;
  // false, with new files released, when any step fails.
  bool StartScan(ClipRecord& record, bool wav, const Mp3FirstFrame* firstFrame, bool listed = false);
  static UINT ScanThread(LPVOID page);
  // A listed clip whose peak index is refused is analysed again; true when its scan started.
  bool AnalyseAgain(const ClipRecord& record);
  // The scanned files whole for the record: its peak index read back, its cache as long as the index
  // says.
  bool ScanReadsBack(const ClipRecord& record) const;
  void ListScannedClip();
  void RemoveScannedFiles(const ClipRecord& record) const;
  void TellFilesNotWritten();
  void TellNotReadable(const char* path);
  // The selected row's clip is shown, unless a job runs or the preview plays.
  void ChooseSelectedRow();
  int RowToDelete() const;
  // Sends the preview's wish to the page's own thread and waits for it to be done.
  void SendUi(PreviewUi what, LPARAM value);

  const ClipPageTraits& m_traits;
  ClipTable& m_table;
  CId3v1Tag m_tagReader;
  Id3TagInfo m_lastTag;
  ClipScanState m_scan;
  std::unique_ptr<CClipScanProgress> m_pScanProgress;
  std::atomic<bool> m_bScanning{false};
  // Set by the close path's stop: the scan ends at its next block and its clip is not listed.
  std::atomic<bool> m_scanStop{false};
  // The program is busy while a scan or a preview runs; each counts itself in.
  std::optional<BusyJob> m_scanJob;
  std::optional<BusyJob> m_previewJob;
  bool m_bScanWav = false;
  // The clip being scanned: listed (and the list saved) only once its files are whole.
  ClipRecord m_scanRecord{};
  bool m_bScanListed = false;     // a listed clip analysed again
  Mp3ColumnFacts m_scanColumns;   // the row's MP3 columns of a new clip
};
