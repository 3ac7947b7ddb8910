// The produced-advertisement page, the main window's second tab: the list of produced
// advertisements kept in "tollevinfo.dat", the waveform of the one selected as the voice of the
// mix above it, and the buttons that make a new advertisement, play, pause and stop the voice,
// delete an advertisement with its files, show the voice adjustment, restart the dictionary
// synchronisation and zoom the waveform. New productions arrive through AddProducedAd.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clips/ClipRecord.h"
#include "clips/ClipScanState.h"
#include "pagebase/PageBase.h"
#include "pages/AdPlayback.h"
#include "pages/PagePorts.h"
#include "pages/ProducedAdRows.h"
#include "program/BusyState.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"
#include "skin/controls/SkinSlider.h"

class mydrawview;

// What the playback thread asks the page's own thread to show (wParam kAdUi..., lParam its detail).
constexpr UINT WM_AD_PLAYBACK_UI = WM_APP + 0x126;

// What the page starts elsewhere; tests put their own in place.
struct AdListServices {
  std::function<void()> runVoiceDialog;        // the advertisement voice dialog, modal
  std::function<bool()> synchronising;         // a dictionary synchronisation runs now
  std::function<void()> startSynchronisation;  // starts one
  std::function<SYSTEMTIME()> clock;           // the local time that names an intake's files
};
AdListServices DefaultAdListServices();

class CAdListDlg : public CPageBase, public IProducedAdsPort, public IMixSourcePort, private AdPlaybackPort {
 public:
  static constexpr int kViewId = 20091;

  explicit CAdListDlg(AdListServices services = DefaultAdListServices());
  ~CAdListDlg() override;

  // The main window's port.
  int AddProducedAd(const char* path) override;
  void SelectAsVoice(int index) override;
  int ProducedAdCount() const override;

  // The voice of the mix: the view of the selected advertisement, or null.
  mydrawview* VoiceView() const { return m_pView.get(); }
  // The mix's voice factor, by which playback scales.
  void SetVoiceGain(double factor) { m_playback.SetGain(factor); }
  // The mix's source port: this page gives the mix its voice.
  mydrawview* CurrentView() const override { return VoiceView(); }
  void SetMixGain(double factor) override { SetVoiceGain(factor); }
  // Writes the list file; false, with the old file kept, when it cannot be written.
  bool SaveRecords();
  void OnMainWindowClosing() override;

  bool IsPlaying() const { return m_playback.IsRunning(); }
  // The record the view shows, -1 for none.
  int ShownRecord() const { return m_nViewRecord; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnMake();
  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnDelete();
  afx_msg void OnVoiceAdjust();
  afx_msg void OnRefresh();
  afx_msg void OnZoomOut();
  afx_msg void OnZoomIn();
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListReturn(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnPlaybackUi(WPARAM what, LPARAM detail);
  DECLARE_MESSAGE_MAP()

 private:
  // Set-up (AdListDlg.cpp).
  void StyleButtons();
  void StyleLabelsAndSlider();
  void StyleList();
  void LoadRecords();

  // The list (AdListDlgRows.cpp).
  void AppendRow(int index, const Mp3FirstFrame* coding);
  void ColourColumns();
  // The record of a row: its own index, kept as the row's item data.
  int RecordOfRow(int row) const;
  void RemoveRecord(int index);
  // The selected row becomes the voice, unless a job runs or the voice plays.
  void ChooseSelectedRow();

  // The view (AdListDlgVoice.cpp).
  void RescaleView();
  CRect ViewRect() const;

  // Playback (AdListDlgPlay.cpp), and what its thread asks of the page.
  static UINT PlayAdThread(LPVOID page);
  void ShowPlayButton(bool pauseFace);
  void StopPlayback();
  void ShowStatus(const char* text) override;
  void MoveCursor(int block) override;
  void ShowPlaying(bool playing) override;
  void SetBusy(bool busy) override;

  AdListServices m_services;
  CSkinButton m_btnMake;
  CSkinButton m_btnPlay;
  CSkinButton m_btnStop;
  CSkinButton m_btnDelete;
  CSkinButton m_btnVoiceAdjust;
  CSkinButton m_btnRefresh;
  CSkinButton m_btnZoomOut;
  CSkinButton m_btnZoomIn;
  CSkinLabel m_lblWavePlace;
  CSkinLabel m_lblStatus;
  CSkinListCtrl m_list;
  CSkinSlider m_slider;

  std::unique_ptr<mydrawview> m_pView;
  int m_nViewRecord = -1;
  AdPlayback m_playback{*this};
  TrackSnapshot m_track;  // what the running playback reads, shared with the view
  std::optional<BusyJob> m_playingJob;  // the playback's share of the busy state, on its thread
};
