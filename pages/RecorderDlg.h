// The recording dialog: records from an input line of the sound card, shows the input as a scope
// and two level bars, can band-limit it, encodes it to MP3 as it arrives, plays the recording
// back and saves it as "tmp.dat" in the program folder. A modal dialog; its caller learns from
// Saved() whether the file was written.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "audio/RecordLevelPost.h"
#include "audio/RecordPlayback.h"
#include "pages/RecorderScope.h"
#include "platform/Platform.h"
#include "program/BusyState.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SegmentDisplay.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

// Posted by the playback thread when the recording has played (wParam: whether the output opened).
constexpr UINT WM_RECORDER_PLAYED = WM_APP + 0x218;

class CRecorderDlg : public CSkinDialog {
 public:
  enum { IDD = IDD_RECORDER };
  static constexpr UINT_PTR kClockTimer = 1020;
  static constexpr UINT_PTR kRecordTimer = 1088;
  static constexpr UINT_PTR kPlayTimer = 1089;

  explicit CRecorderDlg(CWnd* parent = nullptr);
  ~CRecorderDlg() override;

  BOOL Saved() const { return m_bSaved; }
  // Recording or playing back: the dialog's busy state, in which it cannot be left.
  bool Busy() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnRecord();
  afx_msg void OnPause();
  afx_msg void OnStop();
  afx_msg void OnListen();
  afx_msg void OnSave();
  afx_msg void OnReturn();
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  afx_msg LRESULT OnPlayed(WPARAM opened, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // RecorderDlg.cpp: the look of the controls and the input lines.
  void StyleControls();
  void StyleButtons();
  void StyleLabels();
  void StyleSliders();
  bool FillInputLines();
  // RecorderDlgRecord.cpp: recording and playback.
  void EndRecording(const char* status);
  void EnableSettings(BOOL enable);
  bool ConfirmDiscard(const char* question, const char* title);
  void Leave();
  // RecorderDlgDisplay.cpp: time, status and level bars.
  void ShowClock();
  void ShowSeconds(std::int64_t seconds);
  void SetStatus(const CString& text);
  void ShowLevels(int first, int second);
  void DrawBar(int bar, int level);
  void ResetBars();

  BYTE m_bSaved = 0;
  CSkinFrame m_frame;
  CFont m_font;

  CSkinLabel m_lblScope;
  CSegmentDisplay m_time;
  CSkinLabel m_lblDb[2];
  CSkinButton m_btnRecord, m_btnPause, m_btnStop, m_btnListen, m_btnSave, m_btnReturn;
  CSkinLabel m_lblSource, m_lblVolume, m_lblLow, m_lblHigh;
  CColorComboBox m_cmbSource;
  CSkinSlider m_sldVolume, m_sldLow, m_sldHigh;
  CSkinLabel m_lblVolumeValue, m_lblLowValue, m_lblHighValue;
  CSkinButton m_chkFilter;
  CSkinLabel m_lblStatus;

  int m_nSource = -1;
  int m_nLowCut = 300;
  int m_nHighCut = 3200;
  CRect m_rcBars[2];
  short m_nPeaks[2] = {0, 0};
  int m_nLevelMessages = 0;
  // Shared with the capture thread, which may outlive a level message.
  std::shared_ptr<RecordLevelPost> m_levelPost = std::make_shared<RecordLevelPost>();

  std::atomic<bool> m_bPlaying{false};
  RecordPlayback m_playback;
  std::thread m_playThread;
  // The recording and the listening each count as a job while they run.
  std::optional<BusyJob> m_recordJob;
  std::optional<BusyJob> m_listenJob;
  CRecorderScope m_scope;
};
